/*
 * Lists the nodes of a message file built from 128-byte records, where record 0 holds the number
 * of nodes and the records after it describe one node each. WhoIsOnline picks conference 1's file
 * and hands its path to ShowNodesOnline, which reads the count and then passes each node record to
 * ShowNode for printing. What is printed depends on the node's status and on whether the caller
 * has sysop security. The file is closed before the final wait for a key.
 */
#include "session/who_is_online.h"

#include <memory>
#include <string>

#include "platform/fixed_record.h"
#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr size_t kNodeRecordSize = 128;

// Fields of the checkpoint record and of a node record.
constexpr size_t kNodeCountOffset = 126, kNodeCountWidth = 2;
constexpr size_t kNameOffset = 0, kNameWidth = 31;
constexpr size_t kSpeedOffset = 43, kSpeedWidth = 2;
constexpr size_t kStatusOffset = 56;
constexpr size_t kCityOffset = 92, kCityWidth = 24;

constexpr size_t kShownNameWidth = 20;

struct SpeedEntry {
  int code;
  const char* text;
};

// Several codes may share a speed: 12, 16 and -8 all show 38400. Each text is padded to six
// characters so that the columns of the node lines stay aligned.
constexpr SpeedEntry kSpeeds[] = {
    {1, "   300"},  {-1, "   300"}, {2, "   450"},  {-2, "   450"}, {3, "  1200"},  {-3, "  1200"},
    {4, "  2400"},  {-4, "  2400"}, {5, "  4800"},  {-5, "  4800"}, {6, "  7200"},  {7, "  9600"},
    {-6, "  9600"}, {8, " 12000"},  {9, " 14400"},  {10, " 16800"}, {11, " 19200"}, {-7, " 19200"},
    {12, " 38400"}, {16, " 38400"}, {-8, " 38400"}, {13, " 24000"}, {14, " 26400"}, {15, " 28800"},
    {17, " 57600"}, {18, "115200"},
};

// Record numbers start at 0, so record 3 is read from byte 384. A short read counts as a failure,
// and *record is then left as it was.
bool ReadRecord(File* file, int64_t number, FixedRecord* record) {
  std::string bytes;
  if (file->ReadAt(number * static_cast<int64_t>(kNodeRecordSize), kNodeRecordSize, &bytes) !=
          kOk ||
      bytes.size() != kNodeRecordSize) {
    return false;
  }
  *record = FixedRecord(kNodeRecordSize, bytes);
  return true;
}

void ShowNode(int number, const FixedRecord& node, bool sysop) {
  SetColor(Colour::kBrightCyan);
  PrintText("Node ");
  PrintText(std::to_string(number));
  PrintText(" : ");
  std::string speed = NodeSpeedText(node.Raw(kSpeedOffset, kSpeedWidth));
  std::string name = PadRight(ProperCase(node.Text(kNameOffset, kNameWidth)), kShownNameWidth);
  std::string city = ProperCase(node.Text(kCityOffset, kCityWidth));
  // The "0 0" mark is looked for in the raw field, before trimming or change of case; where it is
  // found, a door text is shown in place of the city.
  bool in_door = node.Raw(kCityOffset, kCityWidth).find("0 0") != std::string::npos;

  // A status other than "A" means nobody is online. Ordinary callers learn only that much; the
  // sysop also sees who called last.
  if (node.Raw(kStatusOffset, 1) != "A") {
    SetColor(Colour::kYellow);
    if (!sysop) {
      PrintLine(" Waiting for next caller");
      return;
    }
    SetColor(Colour::kGrey);
    PrintText(" Last call ");
    SetColor(Colour::kGreen);
    PrintText(speed);
    PrintText(" BPS: ");
    SetColor(Colour::kBrown);
    PrintText(name);
    SetColor(Colour::kCyan);
    PrintLine(in_door ? "(Was in a door)" : city);
    return;
  }
  SetColor(Colour::kWhite);
  PrintText(" ONLINE at ");
  SetColor(Colour::kBrightGreen);
  PrintText(speed);
  PrintText(" BPS: ");
  SetColor(Colour::kYellow);
  PrintText(name);
  SetColor(Colour::kBrightCyan);
  if (in_door) {
    PrintLine("(In a Door)");
  } else if (sysop) {
    PrintLine(city);
  } else {
    // The line must still be ended for a caller who may not see the city.
    PrintBlankLine();
  }
}

}  // namespace

std::string NodeSpeedText(std::string_view stored_code) {
  // A code without digits is 0, which is in no row of the table.
  int code = static_cast<int>(DecimalValue(stored_code));
  for (const SpeedEntry& entry : kSpeeds) {
    if (entry.code == code) return entry.text;
  }
  // A stored "99" comes out as four blanks and "99".
  return PadLeft(stored_code, 6);
}

void ShowNodesOnline(std::string_view msg_file_path) {
  std::unique_ptr<File> file;
  if (OpenByMode(TrimFieldRight(msg_file_path), "I", &file) != kOk) return;
  FixedRecord checkpoint(kNodeRecordSize);
  if (!ReadRecord(file.get(), 0, &checkpoint)) return;
  int nodes = checkpoint.TextNumber(kNodeCountOffset, kNodeCountWidth);
  if (nodes <= 0) return;

  bool sysop = Session().Security >= Config().SysopSecurity;
  FixedRecord node(kNodeRecordSize);
  // Other nodes rewrite their records while we read; a file cut short ends
  // the list instead of showing made-up nodes.
  for (int k = 1; k <= nodes && ReadRecord(file.get(), k, &node); ++k) {
    ShowNode(k, node, sysop);
  }
  // Closed first, so the message file is not held open while the caller takes their time over the
  // key.
  file.reset();
  PressAnyKey(Colour::kGreen);
}

void WhoIsOnline() {
  PrintBlankLine();
  // Get(1) needs at least one conference.
  if (Door().conferences.empty()) return;
  ShowNodesOnline(Door().conferences.Get(1).MsgFile);
}

}  // namespace lark
