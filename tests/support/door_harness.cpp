/*
 * Sets up a door on a temporary directory and test doubles, runs calls on it, and supplies
 * configuration texts for it. The constructor builds the drive map and Env, then points the global
 * door context at this harness's own members; the destructor detaches the context before those
 * members go. WriteFile, ReadFile and Exists work on the host's file system directly and do not
 * pass through the Env. A test writes its files and configuration first, then calls RunCall.
 */
#include "support/door_harness.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/door_parts.h"
#include "platform/posix_env.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/config_text.h"

namespace lark::testing {

namespace {

std::string MakeTempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lark-test-XXXXXX").string();
  // mkdtemp creates the directory and replaces the X's in place, so `pattern` then holds the real
  // name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

DoorHarness::DoorHarness() : clock(LocalDateTime{2026, 12, 23, 14, 0, 0}), root_(MakeTempRoot()) {
  // Made before the Env, which is given this directory to start in.
  std::filesystem::create_directories(root_ + "/DOOR");
  DriveMap drives;
  std::string message;
  if (ParseDriveMap("C=" + root_, &drives, &message) != kOk) throw std::runtime_error(message);
  int error = 0;
  env_ = NewPosixEnv(drives, root_ + "/DOOR", &error);
  if (!env_) throw std::runtime_error("NewPosixEnv failed");

  Platform platform;
  platform.env = env_.get();
  platform.clock = &clock;
  platform.screen = &screen;
  platform.keyboard = &keyboard;
  // Captures `this`, so the harness must stay at one address while the platform is in use.
  // `line_open_error` is read at each open and may be changed between calls; each successful open
  // makes a new transport on the same shared line.
  platform.open_line = [this](std::string_view, std::unique_ptr<LineTransport>* transport) {
    if (line_open_error != 0) return line_open_error;
    *transport = std::make_unique<FakeTransport>(line);
    return 0;
  };
  ResetDoorContext(platform);
  InstallDoorParts();
}

DoorHarness::~DoorHarness() {
  // The old platform points at the clock, screen, keyboard and Env, so it is replaced while they
  // still exist.
  ResetDoorContext(Platform());
  // With an error code remove_all reports a failure instead of throwing, and an exception leaving
  // a destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string DoorHarness::HostPath(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

void DoorHarness::WriteFile(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path path = HostPath(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string DoorHarness::ReadFile(std::string_view relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

bool DoorHarness::Exists(std::string_view relative) const {
  return std::filesystem::exists(HostPath(relative));
}

void DoorHarness::WriteConfig(std::string_view text, std::string_view relative) const {
  std::string bytes, error;
  // A refused text throws before anything is written, so a configuration already there stays as it
  // was.
  if (CompileConfigText(text, "test.cfg.txt", &bytes, &error) != 0) {
    throw std::runtime_error("test configuration refused: " + error);
  }
  WriteFile(relative, bytes);
}

// The door ends a call by throwing DoorExit, whose status is the result; -1 means the steps
// returned without it. Other exceptions reach the test.
int DoorHarness::RunCall(std::string_view command_line) {
  try {
    lark::RunCall(command_line, steps);
  } catch (const DoorExit& exit) {
    return exit.status;
  }
  return -1;
}

void FreshConferenceAndProfileParts() {
  Conferences() = ConferenceState();
  Profile() = ProfileState();
  // Comes after both assignments, which would overwrite anything it puts into either state.
  InstallConferenceAndProfileParts();
}

namespace {

// "LocalGraphics = 2" gives "LocalGraphics"; a line without '=' is its own key. Only trailing
// spaces are trimmed and letter case counts, so an override must spell the key exactly as the
// default does.
std::string KeyOf(std::string_view line) {
  size_t equals = line.find('=');
  std::string key(line.substr(0, equals));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// Default lines whose key the extra lines set again are left out.
std::string MergeKeys(std::string_view defaults, std::string_view extra) {
  std::vector<std::string> extra_keys;
  std::istringstream extra_lines{std::string(extra)};
  for (std::string line; std::getline(extra_lines, line);) extra_keys.push_back(KeyOf(line));
  std::string merged;
  std::istringstream default_lines{std::string(defaults)};
  for (std::string line; std::getline(default_lines, line);) {
    if (std::find(extra_keys.begin(), extra_keys.end(), KeyOf(line)) == extra_keys.end()) {
      merged += line + "\n";
    }
  }
  // The extra text goes last and unchanged: "SysopSecurity = 20" removes the default line with 10
  // and stands after the remaining defaults.
  return merged + std::string(extra);
}

}  // namespace

std::string TestConfigText(std::string_view extra_door_keys, std::string_view extra_sections) {
  std::string door_keys =
      "BbsName = Test Board\n"
      "SysopMsgName = JANE DOE\n"
      "SysopFirstName = JANE\n"
      "SysopLastName = DOE\n"
      "SysopSecurity = 10\n"
      "LocalSecurity = 10\n"
      "LocalGraphics = 2\n"
      "PacketId = TESTBBS\n"
      "DefaultArchiver = ZIP\n"
      "DoorFilesDir = C:\\DOOR\\\n"
      "HangupAllowed = Y\n"
      "OnlineMessaging = Y\n";
  std::string text = "[door]\n" + MergeKeys(door_keys, extra_door_keys);
  // The leading newline ends the last extra key even when the caller's text has no newline of its
  // own.
  text +=
      "\n[conference 1]\n"
      "Name = MAIN\n"
      "UserFile = C:\\BBS\\USERS\n"
      "MsgFile = C:\\BBS\\MESSAGES\n"
      "ReadSecurity = 1\n"
      "PostSecurity = 1\n";
  text += extra_sections;
  return text;
}

}  // namespace lark::testing
