/*
 * Reads the door information file of a call into the session. ReadDoorInfoFile collects the lines,
 * closes the file and has MissingDoorInfo check them before the first session field is written, so
 * a refused file changes nothing. The name functions choose between a node's two file names, and
 * DoorInfoNamesLocalLine works through the Env it is given because the door context does not exist
 * yet.
 */
#include "session/door_info_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/door_context.h"
#include "session/environment.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr size_t kDoorInfoLines = 13;
// Lines 7 and 12 (first name, minutes left): the last a call cannot go without.
constexpr size_t kFirstNameLine = 7;
constexpr size_t kTimeLeftLine = 12;

// What a file of these lines lacks for a call; empty when nothing.
std::string MissingDoorInfo(const std::vector<std::string>& lines) {
  if (lines.size() < kTimeLeftLine) {
    return "it has " + std::to_string(lines.size()) + " of its " + std::to_string(kDoorInfoLines) +
           " lines (the caller's name is line " + std::to_string(kFirstNameLine) +
           ", the minutes left line " + std::to_string(kTimeLeftLine) + ")";
  }
  if (Trim(lines[kFirstNameLine - 1]).empty())
    return "its line 7, the caller's first name, is blank";
  if (Trim(lines[kTimeLeftLine - 1]).empty()) return "its line 12, the minutes left, is blank";
  return "";
}

void ReadSpeedLine(const std::string& line, DoorSession& s) {
  s.DorinfoBaud = Left(line, 2) == "30" ? 300 : static_cast<int32_t>(DecimalValue(line));
  // The last five characters hold the settings: "N,8,1" gives N, 8 and 1 at positions 1, 3 and 5,
  // counted from 1.
  std::string settings = Right(line, 5);
  s.Parity = Mid(settings, 1, 1);
  s.DataBits = Mid(settings, 3, 1);
  s.StopBits = Mid(settings, 5, 1);
  // Without a comma the whole line is the first field. "2400 BAUD-R,N,8,1" gives "2400 BAUD-R", so
  // the link is reliable.
  std::string first_field = line.substr(0, line.find(','));
  s.ReliableLink = Right(first_field, 2) == "-R";
}

}  // namespace

int ReadDoorInfoFile(std::string_view path, std::string* missing) {
  std::unique_ptr<File> file;
  if (int error = OpenByMode(path, "I", &file); error != kOk) return error;
  std::vector<std::string> lines;
  TextFileReader reader(file.get());
  std::string line;
  while (lines.size() < kDoorInfoLines && reader.ReadLine(&line)) lines.push_back(line);
  file.reset();
  if (std::string lacks = MissingDoorInfo(lines); !lacks.empty()) {
    if (missing != nullptr) *missing = lacks;
    return kDoorInfoIncomplete;
  }
  lines.resize(kDoorInfoLines);

  DoorSession& s = Session();
  s.ComPort = UpperCase(Trim(lines[3]));
  ReadSpeedLine(lines[4], s);
  int network = static_cast<int>(DecimalValue(lines[5]));
  // Types 4 and 6 are kept; another, such as 0, becomes 6 under OS/2 or when NovellPresent is
  // already set in the session.
  if (network != 4 && network != 6 && (UnderOs2() || s.NovellPresent)) network = 6;
  s.NetworkType = static_cast<int16_t>(network);
  s.FirstName = UpperCase(Trim(lines[6]));
  s.LastName = UpperCase(Trim(lines[7]));
  s.City = TrimRight(lines[8]);
  // RIP (3) is only ever set by the start-up probe.
  int64_t graphics = DecimalValue(lines[9]);
  s.GraphicsMode = static_cast<int16_t>(graphics < 0 || graphics > 2 ? 0 : graphics);
  // Clamped, not wrapped: -32769 must not read as a sysop's 32767.
  s.Security =
      static_cast<int16_t>(std::clamp<int64_t>(DecimalValue(lines[10]), INT16_MIN, INT16_MAX));
  s.TimeLeft = Trim(lines[11]);
  // -1 is BASIC's true; other numbers, 1 included, leave UseFossil false.
  s.UseFossil = DecimalValue(lines[12]) == -1;
  return kOk;
}

std::string PrimaryDoorInfoName(std::string_view node_id) {
  return "DORINFO" + std::string(node_id) + ".DEF";
}

std::string FallbackDoorInfoName(std::string_view node_id) {
  return "DINF" + std::string(node_id) + ".DEF";
}

std::string DoorInfoFileName(Env* env, std::string_view node_id) {
  const std::string name = PrimaryDoorInfoName(node_id);
  // The second name is returned untested, so a missing file shows up when it is opened.
  return env->FileExists(name) ? name : FallbackDoorInfoName(node_id);
}

bool DoorInfoNamesLocalLine(Env* env, std::string_view node_id) {
  std::unique_ptr<File> file;
  if (env->OpenFile(DoorInfoFileName(env, node_id), OpenMode::kInput, &file) != kOk) return false;
  TextFileReader reader(file.get());
  std::string line;
  for (int n = 0; n < 4; ++n) {
    // After four reads line holds the port; a shorter file counts as not local.
    if (!reader.ReadLine(&line)) return false;
  }
  return UpperCase(Trim(line)) == "COM0";
}

}  // namespace lark
