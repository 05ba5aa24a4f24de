/*
 * Takes a call from process start to a session that is ready for use, working through shared
 * state: each step reads and fills the objects behind Session(), Config() and Door().
 * LoadConfiguration runs the steps in a fixed order, because later ones rely on what earlier ones
 * left: the configuration is read, cleaned and checked before names are built from it, the caller
 * is identified before the line is opened, and the network type is settled last but for the
 * padding of names. A node id selects a caller described by a door information file; without one
 * the sysop is signed on locally. Steps that cannot go on report on the local screen or to the
 * caller, write to the log and end in Fail, which does not return.
 */
#include "session/load_configuration.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/door_info_file.h"
#include "session/door_log.h"
#include "session/dos_join.h"
#include "session/environment.h"
#include "session/file_open.h"
#include "session/host_place.h"
#include "session/leave_door.h"
#include "session/locks.h"
#include "session/side_files.h"

namespace lark {

namespace {

const std::string kIndentText(kIndent);

std::string OpStatusFor(int network_type) {
  return network_type == 4 ? "DV " : network_type == 6 ? "NB " : "DOS";
}

// Ends a call that cannot start; `reason` is its one line for the door's
// standard error.
[[noreturn]] void Fail(const std::string& reason) {
  // The reason is stored first because LeaveDoor does not come back.
  Session().StartupFailure = reason;
  LeaveDoor(false, kExitFailure);
}

// Makes a first guess at the environment, before any configuration is read, so that start-up
// messages have an OpStatus to show. SettleNetworkType makes the final choice. A DESQview version
// wins over sharing: with both present the type is 4, not 6.
void DetectProvisionalEnvironment() {
  DoorSession& s = Session();
  // ShareLoaded stays unprobed when NovellPresent is set, so code that asks whether files can be
  // shared has to test both flags, as the next line does.
  if (!s.NovellPresent) s.ShareLoaded = DetectShare();
  bool shared = s.NovellPresent || s.ShareLoaded;
  s.NetworkType = 0;
  if (!UnderOs2()) s.DesqviewVersion = DetectDesqview();
  if (!s.DesqviewVersion.empty()) {
    s.NetworkType = 4;
  } else if (shared) {
    s.NetworkType = 6;
    // This can be the first opening of the door's flags file, which uses the bare name in the
    // current directory. SettleNetworkType opens it again, and that later opening names HomeDir in
    // full.
    OpenFlagsFile(kDoorFlagsTag);
  }
  s.OpStatus = OpStatusFor(s.NetworkType);
}

[[noreturn]] void ConfigurationMissing(const std::string& path) {
  PrintLocalLine("Configuration file " + path + " not found in current directory.");
  PrintLocalLine("Run LarkCFG.EXE to create " + path + ".");
  PrintLocalLine("");
  WriteLog("** Error: Configuration file '" + path + "' does not exist in current");
  WriteLog("          DOS subdirectory: '" + Session().HomeDir + "'.");
  const std::string folder = HostPlace(Session().HomeDir);
  WriteLog("          Host folder searched: " + folder + ".");
  // No configuration has been decoded at this point, so the name is filled in by hand before the
  // call ends.
  Config().BbsName = "RBBS-PC";
  Fail("configuration file " + path + " not found (host folder searched: " + folder + ")");
}

// Serves both a failed open and a failed read. The provisional OpStatus and ShareLoaded are shown
// because sharing is a likely cause, so DetectProvisionalEnvironment must have run.
[[noreturn]] void ConfigurationUnreadable(const std::string& path, int error) {
  DoorSession& s = Session();
  Door().platform.screen->Clear();
  PrintLocalLine("Unable to open configuration file " + path + " with network type '" + s.OpStatus +
                 "'.");
  PrintLocalLine(s.ShareLoaded ? "DOS SHARE *WAS* detected." : "DOS SHARE was NOT detected.");
  WriteLog("** Error: Unable to open configuration file '" + path + "'.");
  WriteLog("          Error " + std::to_string(error));
  WriteLog("          Current DOS subdirectory: '" + s.HomeDir + "'.");
  Config().BbsName = "RBBS-PC";
  Fail("unable to open configuration file " + path + " (error " + std::to_string(error) + ")");
}

[[noreturn]] void ConfigurationDamaged(const std::string& path, const std::string& reason) {
  PrintLocalLine("Configuration file " + path + " is damaged: " + reason + ".");
  PrintLocalLine("Run LarkCFG.EXE to repair " + path + ".");
  PrintLocalLine("");
  WriteLog("** Error: Configuration file '" + path + "' is damaged: " + reason + ".");
  Config().BbsName = "RBBS-PC";
  Fail("configuration file " + path + " is damaged: " + reason);
}

// Reads the 640-byte head and the conference records that follow it.
void ReadConfigurationFile() {
  DoorSession& s = Session();
  // A node's own file is preferred and the common one is the fallback: node 2 tries the product
  // tag followed by "2.CFG", then the tag followed by ".CFG". With an empty NodeId both names are
  // the same.
  std::string path = DosJoin(s.HomeDir, std::string(kProductTag) + s.NodeId + ".CFG");
  if (!Files().FileExists(path)) path = DosJoin(s.HomeDir, std::string(kProductTag) + ".CFG");
  s.ConfigFilePath = path;
  if (!Files().FileExists(path)) ConfigurationMissing(path);

  std::unique_ptr<File> file;
  int error = OpenByMode(path, "I", &file);
  if (error != kOk) ConfigurationUnreadable(path, error);
  std::string head;
  error = file->ReadAt(0, kDoorConfigSize, &head);
  if (error != kOk) ConfigurationUnreadable(path, error);
  // A read can succeed and still return fewer bytes than asked for, so the length is checked
  // before the record is decoded.
  if (head.size() < kDoorConfigSize) ConfigurationDamaged(path, "its header is incomplete");
  Config() = DecodeDoorConfig(FixedRecord(kDoorConfigSize, head));

  int count = Config().ConferenceCount;
  // The count comes from the file. Refusing values below 1 here also keeps a negative one from
  // turning into a huge size in the conversion below.
  if (count < 1) ConfigurationDamaged(path, "it defines no conferences");
  // The records are kept as stored, in the one block they are read into.
  const size_t records_size = static_cast<size_t>(count) * kConferenceRecordSize;
  std::string records;
  error = file->ReadAt(kDoorConfigSize, records_size, &records);
  if (error != kOk) ConfigurationUnreadable(path, error);
  // Catches a file whose header promises more than it holds: a count of 5 with only four records
  // behind it stops here, before any record is handed over.
  if (records.size() < records_size) {
    ConfigurationDamaged(path, "it holds fewer conferences than its header says");
  }
  Door().conferences.AssignStored(std::move(records));
}

void WriteLogHeader() {
  LocalDateTime now = TheClock().Now();
  WriteLog(std::string(79, '-'));
  WriteLog("Door opened " + DateText(now) + " at " + TimeText(now) + "     " + kProductTag + "+ " +
           kDoorVersion);
  if (Session().TroubleshootLog) OpenTroubleshootLog(true);
}

// Brings the stored fields into the form later steps compare and join. The sysop's names become
// upper case without outer blanks, which is the form SettleNames tests the caller against.
void NormaliseConfiguration() {
  DoorConfig& c = Config();
  c.SysopFirstName = UpperCase(Trim(c.SysopFirstName));
  c.SysopLastName = UpperCase(Trim(c.SysopLastName));
  Session().GraphicsMode = c.LocalGraphics;
  c.DefaultTagLine = Trim(c.DefaultTagLine);
  if (EqualsIgnoreCase(c.DefaultTagLine, "NONE")) c.DefaultTagLine.clear();
  c.PacketId = UpperCase(Trim(c.PacketId));
  // DeriveNames builds file names from PacketId, so an id that is not a plain name ends the call
  // before that.
  if (std::string reason; !PacketIdIsPlainName(c.PacketId, &reason)) {
    ConfigurationDamaged(Session().ConfigFilePath, reason);
  }
  c.DefaultArchiver = UpperCase(Trim(c.DefaultArchiver));
  c.DoorFilesDir = UpperCase(Trim(c.DoorFilesDir));
  // File names are appended directly to this directory, so it must end in a separator: "C:\DOOR"
  // gains a backslash, "C:" is kept as it is, and an empty value becomes a single backslash.
  if (c.DoorFilesDir.empty() || (c.DoorFilesDir.back() != '\\' && c.DoorFilesDir.back() != ':')) {
    c.DoorFilesDir += '\\';
  }
  c.LogDir = TrimRight(c.LogDir);
}

// Turns the configured kind into a type number. SettleNetworkType applies the result to local
// calls only; for other callers the session's own value stands.
int NetworkTypeFromKind() {
  const std::string& kind = Config().NetworkKind;
  if (kind == "N") return 6;
  if (kind == "Q") return 4;
  return UnderOs2() || Session().NovellPresent ? 6 : 0;
}

void CheckDefaultArchiver() {
  const std::string& archiver = Config().DefaultArchiver;
  // The four accepted names are packed in one string and start at 1, 4, 7 and 10. "ARJ" is found
  // at 7 and passes, while "PLZ" is found at 3, across two names, and is refused. The length test
  // keeps shorter text such as "Z" from matching. The comparison needs the upper case set by
  // NormaliseConfiguration.
  int64_t pos = archiver.size() == 3 ? InStr("ZIPLZHARJARC", archiver) : 0;
  if (pos == 1 || pos == 4 || pos == 7 || pos == 10) return;
  PrintLine("Invalid compressed file extension <" + archiver +
            "> in configuration file.  Please notify sysop.");
  WriteLog("** Error: Default file compression (" + archiver + ") is not supported.");
  Fail("default file compression " + archiver + " in the configuration is not supported");
}

// Builds the packet names from fields already checked, and replaces unusable settings with
// defaults. FlowControlWord later becomes the last item of OpenOwnLine's parameters.
void DeriveNames() {
  DoorConfig& c = Config();
  DoorSession& s = Session();
  s.TextPacketName = c.PacketId + ".RBX";
  s.PacketFileName = c.PacketId + "." + c.DefaultArchiver;
  s.FlowControlWord = c.CommMethod == "R" ? "RTS" : c.CommMethod == "N" ? "NON" : "XON";
  if (c.CodeLeadIn.empty() || c.CodeLeadIn == " ") c.CodeLeadIn = "{";
  if (c.HangupAllowed != "Y") c.HangupAllowed = "N";
  // 0x2020 is 8224, which the range test alone would accept, so it is refused by name. Anything
  // outside 1 to 9999 also becomes 1000.
  if (c.MaxMessages == 0x2020 || c.MaxMessages > 9999 || c.MaxMessages < 1) c.MaxMessages = 1000;
  s.SwapBytesNeeded = kBaseMemoryNeeded;
}

std::string TransferFileName() {
  DoorSession& s = Session();
  std::string name = UpperCase(Trim(Config().XferEnvVar));
  std::string value = TrimLeft(Files().GetEnvVar(name));
  // A DOS line such as "SET NAME =value" defines a variable whose name ends in a blank, so that
  // spelling is tried as well. If both are empty, node 2 gets "XFER-2.DEF".
  if (value.empty()) value = TrimLeft(Files().GetEnvVar(name + " "));
  if (value.empty()) value = "XFER-" + s.NodeId + ".DEF";
  return value;
}

void IdentifyLocalCaller() {
  DoorSession& s = Session();
  const DoorConfig& c = Config();
  s.XferFile.clear();
  // "COM0" is the mark of a call without a line: SettleNames derives LocalMode from it, and
  // OpenCallerLine then opens nothing.
  s.ComPort = "COM0";
  s.NodeDirName = "LOCAL";
  s.FirstName = c.SysopFirstName;
  s.LastName = c.SysopLastName;
  s.Security = c.LocalSecurity;
  s.City = "(LOCAL MODE)";
  s.TimeLeft = "120";
  s.UseFossil = false;
}

[[noreturn]] void DoorInfoMissing(const std::string& name) {
  const DoorSession& s = Session();
  std::string text = "Unable to open " + UpperCase(name) + "... exiting.";
  PrintLocalLine(text);
  WriteLog(text);
  const std::string looked_for = PrimaryDoorInfoName(s.NodeId) + " and " +
                                 FallbackDoorInfoName(s.NodeId) + " in '" +
                                 Files().CurrentDirectory() + "'";
  const std::string folder = HostPlace(Files().CurrentDirectory());
  WriteLog(kIndentText + "Looked for " + looked_for + ", " + folder + ".");
  Fail("no door information file: looked for " + looked_for + " (" + folder + ")");
}

// A file cut short would start a call for nobody: the log says what it
// lacks, and nothing of the caller's is read or written.
[[noreturn]] void DoorInfoIncomplete(const std::string& name, const std::string& missing) {
  const std::string text =
      "** Error: Door information file '" + UpperCase(name) + "' is incomplete: " + missing + ".";
  PrintLocalLine(text);
  WriteLog(text);
  Fail("door information file " + UpperCase(name) + " is incomplete: " + missing);
}

void ReadCallerFromDoorInfo() {
  DoorSession& s = Session();
  const std::string name = DoorInfoFileName(&Files(), s.NodeId);
  s.DoorInfoFileName = name;
  std::string missing;
  const int error = ReadDoorInfoFile(name, &missing);
  // Tested before the general error, because an incomplete file is also not kOk and would
  // otherwise be reported as missing.
  if (error == kDoorInfoIncomplete) DoorInfoIncomplete(name, missing);
  if (error != kOk) DoorInfoMissing(name);
  const DoorConfig& c = Config();
  if (c.CommMethod == "F") s.UseFossil = true;
  // The file may name the sysop only as "SYSOP". Putting in the configured names lets SettleNames
  // recognise him and grant LocalSecurity.
  if (s.FirstName == "SYSOP") {
    s.FirstName = c.SysopFirstName;
    s.LastName = c.SysopLastName;
  }
}

// Derives the names used for messages and user records. The full name and the sysop test must come
// before ProperCase, since the configured names are in upper case: "JOHN" would match, "John"
// would not.
void SettleNames() {
  DoorSession& s = Session();
  const DoorConfig& c = Config();
  s.FullName = s.FirstName + " " + s.LastName;
  s.UserName = s.MessageName = s.FullName;
  if (s.FirstName == c.SysopFirstName && s.LastName == c.SysopLastName) {
    s.MessageName = "SYSOP";
    s.UserName = Trim(c.SysopMsgName);
    s.Security = s.ConferenceSecurity = c.LocalSecurity;
  }
  StartTimeLimit();
  s.FirstName = ProperCase(s.FirstName);
  s.LastName = ProperCase(s.LastName);
  s.LocalMode = s.ComPort == "COM0";
}

void LogCallerOnline() {
  DoorSession& s = Session();
  // Without a reported connect speed, the speed from the door information file is logged instead.
  if (s.ConnectBaud == 0) s.ConnectBaud = s.DorinfoBaud;
  LocalDateTime now = TheClock().Now();
  std::string how = s.LocalMode ? "locally - " : "at " + std::to_string(s.ConnectBaud) + " BPS - ";
  WriteLog(s.FirstName + " " + s.LastName + " online " + how + DateText(now) + " - " +
           TimeText(now));
  if (s.WorkPath != s.HomeDir) WriteLog(kIndentText + "Work path specified: '" + s.WorkPath + "'");
}

// Needs DoorFilesDir with its closing separator. It runs before OpenCallerLine, which turns the
// idle limit from the timing file into a limit on stalled writes.
void LoadSideFiles() {
  DoorSession& s = Session();
  s.TimFilePath = SideFilePath(".TIM");
  s.SwpFilePath = SideFilePath(".SWP");
  LoadTimingFile(s.TimFilePath);
  LoadSwapFile(s.SwpFilePath);
  s.OptFilePath = SideFilePath(".OPT");
  s.ObFilePath = SideFilePath(".OB");
  s.FmsFilePath = SideFilePath(".FMS");
  s.ArlFilePath = SideFilePath(".ARL");
  s.ProFilePath = SideFilePath(".PRO");
  s.AkaFilePath = SideFilePath(".AKA");
  s.HelloFile = ResolveDisplayFile(".HEL");
  s.GoodbyeFile = ResolveDisplayFile(".BYE");
}

// FOSSIL function 00h parameter byte for the line settings.
uint8_t FossilParameters(const DoorSession& s) {
  uint8_t byte;
  switch (s.DorinfoBaud) {
    case 300: byte = 0x40; break;
    case 600: byte = 0x60; break;
    case 2400: byte = 0xA0; break;
    case 4800: byte = 0xC0; break;
    case 9600: byte = 0xE0; break;
    case 19200: byte = 0x00; break;
    case 38400: byte = 0x20; break;
    // 1200 baud, and any speed not listed.
    default: byte = 0x80; break;
  }
  int data_bits = static_cast<int>(DecimalValue(s.DataBits));
  // Any value other than 5, 6 or 7 counts as 8 data bits.
  byte |= data_bits == 5 ? 0 : data_bits == 6 ? 1 : data_bits == 7 ? 2 : 3;
  if (s.StopBits == "2") byte |= 0x04;
  if (s.Parity == "O") byte |= 0x08;
  if (s.Parity == "E") byte |= 0x18;
  return byte;
}

// Returns false when the port does not open or the driver does not answer with 0x1954, the FOSSIL
// signature. The local pointers then release the port on return, so that OpenOwnLine can open it
// afresh. Door().line is set only on success.
bool OpenFossilLine() {
  DoorSession& s = Session();
  std::unique_ptr<LineTransport> transport;
  std::unique_ptr<FossilDriver> fossil;
  if (Door().platform.open_line(s.ComPort, &transport) == kOk) {
    fossil = std::make_unique<FossilDriver>(std::move(transport));
  }
  if (!fossil || fossil->Initialise() != 0x1954) {
    WriteLog(kIndentText + "Could not initialize FOSSIL driver.");
    s.UseFossil = false;
    return false;
  }
  WaitSeconds(1);
  // Parameters the driver refuses leave the line as the board handed it over.
  IgnoreError(fossil->SetParameters(FossilParameters(s)));
  Door().line = std::move(fossil);
  return true;
}

void OpenOwnLine() {
  DoorSession& s = Session();
  // Gives, for example, "COM1:9600,N,8,1,rb1024,RTS".
  std::string parameters = s.ComPort + ":" + std::to_string(s.DorinfoBaud) + "," + s.Parity + "," +
                           s.DataBits + "," + s.StopBits + ",rb1024," + s.FlowControlWord;
  std::unique_ptr<LineTransport> transport;
  int error = Door().platform.open_line(s.ComPort, &transport);
  if (error == kOk) error = OpenOwnDriver(std::move(transport), parameters, &Door().line);
  if (error != kOk) {
    // The driver may already be in place when the error is reported, so it is closed and dropped
    // before the call ends.
    if (Door().line) Door().line->Close();
    Door().line.reset();
    std::string text = "Error opening communications port using '" + parameters + "'.";
    PrintLocalLine(text);
    WriteLog(kIndentText + text);
    Fail(text);
  }
}

void OpenCallerLine() {
  if (Session().LocalMode) return;
  // The door's own driver is used when FOSSIL is not wanted and also when it fails to start.
  // OpenOwnLine ends the call on failure, so a line exists from here on.
  if (!(Session().UseFossil && OpenFossilLine())) OpenOwnLine();
  // A caller who stops reading but stays connected would hold the door (and
  // any lock it holds) in a write: output that cannot go out for as long as
  // the idle limit is a lost carrier.
  if (LineTransport* transport = Door().line->transport())
    transport->SetWriteStallLimit(int64_t{SettleIdleLimit()} * 1000);
  CheckCarrier();
}

// Makes the final choice of network type. It runs after the line is open because its SHARE error
// is also meant for the caller's screen.
void SettleNetworkType(int local_network_type) {
  DoorSession& s = Session();
  if (s.LocalMode) s.NetworkType = static_cast<int16_t>(local_network_type);
  if (s.NetworkType == 4) {
    s.OpStatus = "DV ";
    if (s.DesqviewVersion.empty()) {
      bool os2 = UnderOs2();
      WriteLog(kIndentText + "DESQView not found.  Switching to " +
               (os2 ? "NetBIOS under OS/2" : "DOS"));
      // Under OS/2 the type becomes 6 and so still has to pass the SHARE test below, which is why
      // that test is a separate step and not an else branch.
      s.NetworkType = os2 ? 6 : 0;
    }
  }
  if (s.NetworkType == 6) {
    if (!s.NovellPresent && !s.ShareLoaded) {
      PrintBlankLine();
      PrintLine("ERROR!!  NetBIOS specified, but SHARE not detected!  PROGRAM TERMINATED!");
      PrintBlankLine();
      WriteLog(kIndentText + "SHARE not loaded.  Program terminated.");
      Fail("NetBIOS specified, but SHARE not detected");
    }
  }
  // The named locks are taken whatever the network type.
  OpenFlagsFile(kDoorFlagsTag);
  s.OpStatus = OpStatusFor(s.NetworkType);
}

void PadNames() {
  DoorSession& s = Session();
  s.FullName = PadRight(s.FullName, 31);
  s.UserName = PadRight(s.UserName, 31);
  s.MessageName = PadRight(s.MessageName, 31);
}

}  // namespace

// The order of calls matters throughout: each step uses fields that the ones before it have filled
// or checked.
void LoadConfiguration() {
  DoorSession& s = Session();
  DetectProvisionalEnvironment();
  PrintLocalLine(std::string("Initializing ") + kProductTag + ": Environment = " + s.OpStatus +
                 "...");
  ReadConfigurationFile();
  WriteLogHeader();
  NormaliseConfiguration();
  int local_network_type = NetworkTypeFromKind();
  CheckDefaultArchiver();
  DeriveNames();

  // An empty node id is what makes a call local.
  bool local = s.NodeId.empty();
  if (!local) {
    // A provisional name; ReadCallerFromDoorInfo replaces it with the one it actually looks up.
    s.DoorInfoFileName = "DORINFO" + s.NodeId + ".DEF";
    s.XferFile = TransferFileName();
    s.NodeDirName = "NODE" + s.NodeId;
  }
  // A folder already there is 75; one that could not be made is found when
  // the call enters it.
  IgnoreError(Files().MakeDirectory(DosJoin(s.WorkPath, local ? "LOCAL" : s.NodeDirName)));
  if (local) {
    IdentifyLocalCaller();
  } else {
    ReadCallerFromDoorInfo();
  }
  SettleNames();
  LogCallerOnline();
  LoadSideFiles();
  OpenCallerLine();
  SettleNetworkType(local_network_type);
  // Padding comes last, so that the earlier steps work with names free of trailing blanks.
  PadNames();
}

}  // namespace lark
