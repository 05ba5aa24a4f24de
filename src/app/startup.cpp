/*
 * Takes a call from its raw command line to the main menu. The steps pass their results through
 * the shared Session() state instead of arguments, so their order in RunCall matters: paths and
 * modes are set first, then the configuration is loaded and the work directory entered, and only
 * then is the caller greeted and looked up. What the lookup finds decides between the new caller's
 * set-up and going straight to the menu.
 */
#include "app/startup.h"

#include <cstdio>

#include "profile/new_caller.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"

#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/command_line.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/dos_join.h"
#include "session/environment.h"
#include "session/host_place.h"
#include "session/kept_reply_packet.h"
#include "session/leave_door.h"
#include "session/load_configuration.h"
#include "session/locks.h"

namespace lark {

namespace {

// A std::string form of kIndent, so that + can join it to literals.
const std::string kIndentText(kIndent);

// Must run before EnterWorkDirectory, because the home drive and folder are whatever is current at
// this moment. The user file and nodelist paths are built on that folder, so they still lead there
// after the directory changes.
void TakeCommandLine(std::string_view raw) {
  DoorSession& s = Session();
  s.HomeDrive = std::string(1, Files().CurrentDrive());
  s.HomeDir = Files().CurrentDirectory();
  s.DoorUserFilePath = DosJoin(s.HomeDir, "LUSR.LKS");
  s.NodelistDataPath = DosJoin(s.HomeDir, "LKSPNODE.DAT");
  s.NodelistIndexPath = DosJoin(s.HomeDir, "LKSPNODE.DIX");

  CommandLine line = ParseCommandLine(raw);
  s.AutoMode = line.auto_mode;
  s.ImportMode = line.import_mode;
  s.ExportMode = line.export_mode;
  s.TroubleshootLog = line.troubleshoot_log;
  // Without a work path on the command line, the home folder and drive serve as the base;
  // EnterWorkDirectory then adds NodeDirName to it.
  s.WorkPath = line.work_path_given ? line.work_path : s.HomeDir;
  s.WorkDrive = line.work_path_given ? line.work_drive : s.HomeDrive;
  s.HomeConference = line.home_conference;
  s.ConnectBaud = line.connect_baud;
  s.NodeId = line.node_id;
}

// Packing and every clean-up of leftovers work on the current folder: a call
// that cannot enter its own must not go on in another (the home folder, whose
// *.DAT files are the board's).
void EnterWorkDirectory() {
  DoorSession& s = Session();
  const std::string work_dir = DosJoin(s.WorkPath, s.NodeDirName);
  // The drive is changed before the folder, and an empty WorkDrive skips that step. If the drive
  // change fails the folder is not tried, so the error reported is the first one.
  int error = s.WorkDrive.empty() ? kOk : Files().ChangeDirectory(s.WorkDrive + ":");
  if (error == kOk) error = Files().ChangeDirectory(work_dir);
  if (error == kOk) return;
  PrintLocalLine("Unable to enter work directory " + work_dir + ".");
  WriteLog("** Error: Unable to enter work directory '" + work_dir + "'.");
  WriteLog("          Error " + std::to_string(error));
  const std::string place = HostPlace(work_dir);
  WriteLog("          Work directory on this host: " + place + ".");
  // Stored before LeaveDoor, which throws, so nothing after that call would run.
  s.StartupFailure = "unable to enter work directory " + work_dir + " (" + place + ", error " +
                     std::to_string(error) + ")";
  LeaveDoor(false, kExitFailure);
}

// Only an import call takes the reply packet placed in its work directory;
// in any other call a packet found there at the start was left by an
// earlier call (a hang-up, a killed process) and belongs to its caller.
void KeepLeftoverReplyPacket() {
  if (Session().ImportMode) return;
  // The name has no folder and is looked up in the current directory, so the work directory must
  // already be entered.
  const std::string packet = Config().PacketId + ".REP";
  // KeepReplyPacket logs a move that fails; no upload starts while such a
  // packet stays.
  if (Files().FileExists(packet))
    IgnoreError(KeepReplyPacket(packet, "left in the work directory by an earlier call"));
}

void ShowEnvironmentLines() {
  DoorSession& s = Session();
  s.OsVersionText = OsVersionText(DosVersionNumber());
  SetColor(Colour::kGrey);
  PrintLocalLine(kIndentText + "Operating system: " + s.OsVersionText + ".  SHARE " +
                 (s.ShareLoaded ? "" : "not ") + "detected.");
  std::string network;
  // Types other than 4 and 6 leave the text empty, and only the indent is printed.
  if (s.NetworkType == 4) {
    network = s.DesqviewVersion.empty() ? "DESQview *NOT* detected!  "
                                        : "DESQview version " + s.DesqviewVersion + " detected.  ";
  } else if (s.NetworkType == 6) {
    network = s.NovellPresent ? "Operating under Novell.  " : "Operating under NetBIOS  ";
  }
  // The row stays open here: ShowConnection continues it and ShowModeLine ends it.
  PrintLocal(kIndentText + network);
}

void ShowConnection() {
  DoorSession& s = Session();
  if (s.LocalMode) {
    PrintText("  * Local mode * ");
    return;
  }
  PrintLocal("  ");
  // A speed of 2400 with parity "N", data bits "8" and stop bits "1" reads "Online at 2400 BPS
  // N,8,1 ".
  PrintText("Online at " + std::to_string(s.ConnectBaud) + " BPS " + s.Parity + "," + s.DataBits +
            "," + s.StopBits + " ");
  if (s.ReliableLink) PrintText("(Reliable) ");
}

void ShowModeLine() {
  const DoorSession& s = Session();
  std::string mode = s.AutoMode     ? "[Auto mode]"
                     : s.ImportMode ? "[Import mode]"
                     : s.ExportMode ? "[Export mode]"
                                    : "";
  // Printed even when no mode is set, since it ends the row begun by the environment and
  // connection text.
  PrintLine(mode);
  if (!mode.empty()) WriteLog(kIndentText + mode);
}

void GreetCaller() {
  DoorSession& s = Session();
  ClearScreen();
  RipProbe();
  SetColor(Colour::kYellow);
  PrintLine(std::string("LARKSPUR ") + kDoorVersion + " for RBBS-PC");
  ShowEnvironmentLines();
  ShowConnection();
  ShowModeLine();
  SetColor(Colour::kGreen);
  PrintLine("Welcome, " + s.FirstName + " " + s.LastName + "!");
  IgnoreError(ShowTextFile(ResolveDisplayFile(".PRE")));  // a board may have no such screen
}

// Makes conference 1 current and takes the caller's security there as the
// main security.  A caller missing from conference 1's user file keeps the
// security the BBS gave him.
void EnterFirstConference() {
  // Set before the selection so that a value is in place while SelectConference runs; the security
  // settled for conference 1 then replaces it.
  Conferences().MainSecurity = Session().Security;
  SelectConference(1);
  Conferences().MainSecurity = Session().ConferenceSecurity;
  OpenSessionFlagsFiles();
  // A home conference beyond the configured count falls back to 1: with 10 conferences, 12 becomes
  // 1.
  if (Session().HomeConference > Config().ConferenceCount) Session().HomeConference = 1;
}

void GreetNewCaller() {
  DoorSession& s = Session();
  // Comes first because the lines below depend on the caller's ExistingUser and ExpertMode values.
  LoadDoorUser();
  PrintBlankLine();
  if (!s.ExistingUser) {
    SetColor(Colour::kCyan);
    PrintLine("As a new user of LARKSPUR, " + s.FirstName + ", please select");
    PrintLine("the conferences you wish to scan.");
    PrintBlankLine();
    WriteLog(kIndentText + "NEW USER at " + NowText());
  }
  s.ExitCountdown = s.ExpertMode ? s.CountdownExpert : s.CountdownNormal;
}

// A new caller, or a board with a pre-menu file, gets the key prompt unless expert mode is on.
// Others get a two-second wait, and only in a normal call.
void PauseBeforeMenu() {
  DoorSession& s = Session();
  bool normal_mode = !s.AutoMode && !s.ImportMode && !s.ExportMode;
  std::string pre_menu =
      ResolveGraphicsVariant(DosJoin(s.HomeDir, std::string(kProductTag) + ".PRE"));
  if (!s.ExistingUser || Files().FileExists(pre_menu)) {
    if (s.ExpertMode) return;
    do {
      SetColor(Colour::kWhite);
      PrintText("Press any key to continue...");
      // Auto, import and export calls print the prompt but do not wait for a key, so they can run
      // unattended.
      if (normal_mode) GetKey();
      PrintBlankLine();
    } while (s.Redisplay);
  } else if (normal_mode) {
    WaitSeconds(2);
  }
}

}  // namespace

// Versions arrive as major times 100 plus minor, so 622 gives "DOS version 6.22". Above 1000 the
// value is taken as OS/2, whose major number is ten times the one shown: 2010 gives 20, then 2,
// and 2 * 100 + 10 = 210, shown as "OS/2 version 2.10". The minor part is padded to two digits.
std::string OsVersionText(int dos_version) {
  bool os2 = dos_version > 1000;
  int shown = os2 ? (dos_version / 100 / 10) * 100 + dos_version % 100 : dos_version;
  char number[32];
  std::snprintf(number, sizeof number, "%d.%02d", shown / 100, shown % 100);
  return std::string(os2 ? "OS/2" : "DOS") + " version " + number;
}

CallSteps DoorCallSteps() {
  return {[] { NewCallerSetup(); }, DoorMenuCommands()};
}

void RunCall(std::string_view command_line, const CallSteps& steps) {
  Door().platform.screen->Clear();
  TakeCommandLine(command_line);
  Session().NovellPresent = DetectNovell();
  LoadConfiguration();
  CheckTimeLock();
  // A speed given on the command line wins; 0 takes DorinfoBaud instead. This must be settled
  // before GreetCaller shows the speed.
  if (Session().ConnectBaud == 0) Session().ConnectBaud = Session().DorinfoBaud;
  EnterWorkDirectory();
  KeepLeftoverReplyPacket();
  GreetCaller();
  EnterFirstConference();
  GreetNewCaller();
  PauseBeforeMenu();
  // ExistingUser is tested only after GreetNewCaller has loaded the door user. The function is
  // tested too, because calling an empty std::function throws.
  if (!Session().ExistingUser && steps.new_caller_setup) steps.new_caller_setup();
  MainLoop(steps.commands);
}

}  // namespace lark
