#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lark {

// Flags are 16-bit integers in the door's files; in memory they are bools.

// Graphics modes of the caller's terminal.
enum GraphicsMode : int16_t {
  kGraphicsNone = 0,
  kGraphicsAscii = 1,
  kGraphicsAnsi = 2,
  kGraphicsRip = 3
};

// The one record of the current call.
struct DoorSession {
  // Caller identity.
  std::string FirstName;
  std::string LastName;
  std::string City;
  std::string FullName;     // padded to 31 once identified
  std::string UserName;     // padded to 31
  std::string MessageName;  // padded to 31
  int16_t Security = 0;
  int16_t ConferenceSecurity = 0;
  std::string NodeId;
  bool LocalMode = false;

  // Line.
  std::string ComPort;
  int32_t DorinfoBaud = 0;
  int32_t ConnectBaud = 0;
  std::string Parity = "N";
  std::string DataBits = "8";
  std::string StopBits = "1";
  bool ReliableLink = false;
  bool UseFossil = false;
  std::string FlowControlWord = "XON";  // "XON", "RTS" or "NON"

  // Display.
  int16_t GraphicsMode = kGraphicsNone;

  // Modes and preferences.
  bool AutoMode = false;
  bool ImportMode = false;
  bool ExportMode = false;
  bool TroubleshootLog = false;
  int16_t HomeConference = 1;
  bool ExpertMode = false;
  bool TurboKeys = false;
  int16_t NetUserType = 0;
  std::string NetNodeId;
  bool ExistingUser = false;
  bool ExitAfterDownload = false;

  // Paths and files.
  std::string HomeDrive;
  std::string HomeDir;
  std::string WorkPath;
  std::string WorkDrive;
  std::string NodeDirName;
  std::string ConfigFilePath;
  std::string DoorUserFilePath;
  std::string NodelistDataPath;
  std::string NodelistIndexPath;
  std::string DoorInfoFileName;
  std::string XferFile;
  std::string PacketFileName;  // PacketId + "." + DefaultArchiver
  std::string TextPacketName;  // PacketId + ".RBX"
  std::string HelloFile;
  std::string GoodbyeFile;
  std::string TimFilePath, SwpFilePath, OptFilePath, ObFilePath, FmsFilePath, ArlFilePath,
      ProFilePath, AkaFilePath;

  // Why the call could not start, in one line for the door's standard error
  // (where a BBS's door runner catches it); empty once the call has started.
  std::string StartupFailure;

  // Swap settings for the sysop's shell.
  std::string ShellProgram, ShellPrefix, SwapDir;
  bool SwapDisabled = true;
  int64_t SwapBytesNeeded = 0;

  // Time.
  std::string TimeLeft;
  int32_t TimeStartTicks = 0;
  int32_t TimeDeadlineTicks = 0;
  int16_t IdleLimit = 180;
  int16_t CountdownNormal = 10;
  int16_t CountdownExpert = 4;
  int16_t ExitCountdown = 10;

  // Environment.
  int16_t NetworkType = 0;
  bool NovellPresent = false;
  bool ShareLoaded = false;
  std::string OpStatus = "DOS";
  std::string OsVersionText;
  std::string DesqviewVersion;

  // Flags used across the door.
  bool Redisplay = false;
  bool ChatActive = false;
  // The echo tags written to the echo toss log during this call.
  std::vector<std::string> EchoTagsLogged;
};

// Fixed values.
inline constexpr const char* kProductTag = "LKSP";
inline constexpr const char* kDoorVersion = "4.00a";
inline constexpr int64_t kBaseMemoryNeeded = 299136;
inline constexpr int64_t kSwapSlack = 10240;
inline constexpr const char* kDefaultLogCheck = "1=E";
inline constexpr const char* kIndent = "     ";  // prefix of secondary log lines
inline constexpr char kLineSeparator = static_cast<char>(0xE3);
inline constexpr char kEsc = 27;
inline constexpr char kBs = 8;
inline constexpr char kCr = 13;
inline constexpr char kLf = 10;
inline constexpr const char* kCrLf = "\r\n";

}  // namespace lark
