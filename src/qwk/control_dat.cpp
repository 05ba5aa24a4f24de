/*
 * Writes CONTROL.DAT line by line and decides which conferences it names. The number of listed
 * conferences is known only after the loop, yet it stands before the list, so a provisional value
 * is written first and corrected in place. The first error stops further output and is reported
 * once the file is closed.
 */
#include "qwk/control_dat.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "platform/text_file.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

// Fixed width, so that the corrected count covers the provisional one exactly and no following
// byte moves.
constexpr size_t kCountFieldWidth = 5;

bool JoinableByCaller(const ConferenceRecord& record) {
  return record.JoinAllowed == "Y" && Conferences().MainSecurity >= record.ReadSecurity;
}

// Writes the lines, stopping at the first error.
class LineWriter {
 public:
  explicit LineWriter(File* file) : file_(file) {}
  void Line(std::string_view text) {
    // Once a write has failed the later calls do nothing, so callers may write several lines and
    // check error() afterwards.
    if (error_ == kOk) error_ = WriteTextLine(file_, text);
  }
  int error() const { return error_; }

 private:
  File* file_;
  int error_ = kOk;
};

}  // namespace

bool ListedInControlDat(const PacketCaller& caller, int conference) {
  if (!Door().conferences.Holds(conference)) return false;
  const ConferenceRecord record = Door().conferences.Get(conference);
  if (UpperCase(TrimFieldRight(record.Name)) == "{EMPTY}") return false;
  // Above 0 the caller has a user record there; 0 means that it has not been looked up yet.
  int16_t standing = Conferences().Call(conference).ConfUserRec;
  if (caller.Option(PacketCaller::kOnlyActiveInControl)) {
    return standing >= 0 && IsConferenceActive(conference);
  }
  // Selecting the conference fills in the standing, which is why it is read again afterwards.
  if (standing == 0) {
    SelectConference(conference);
    standing = Conferences().Call(conference).ConfUserRec;
  }
  if (standing > 0) return true;
  // Not a member (or not looked up): listed when the caller may join.
  return standing != -2 && JoinableByCaller(record);
}

int WriteControlDat(const PacketCaller& caller) {
  const DoorConfig& config = Config();
  const DoorSession& session = Session();
  SetColor(Colour::kWhite);
  PrintText("Assembling QWK packet  ");
  SetColor(Colour::kYellow);

  std::unique_ptr<File> file;
  int error = OpenByMode("CONTROL.DAT", "O", &file);
  if (error != kOk) {
    std::string text = "Error " + std::to_string(error) + " creating CONTROL.DAT";
    PrintLine(text);
    WriteLog(kIndent + text);
    return error;
  }
  LocalDateTime now = TheClock().Now();
  const int count = config.ConferenceCount;
  LineWriter out(file.get());
  out.Line(TrimRight(config.BbsName));
  out.Line(TrimRight(config.BbsCity));
  out.Line(TrimRight(config.BbsPhone));
  out.Line(config.SysopFirstName + " " + config.SysopLastName + ", Sysop");
  out.Line("00000," + UpperCase(config.PacketId));
  out.Line(DateText(now) + "," + TimeText(now));
  out.Line(TrimRight(Left(session.FullName, 25)));
  out.Line("");
  out.Line("0");
  out.Line("0");
  int64_t count_position = 0;
  if (out.error() == kOk) error = file->Size(&count_position);
  out.Line(PadRight(std::to_string(count - 1), kCountFieldWidth));

  int listed = 0;
  for (int n = 1; n <= count && out.error() == kOk && error == kOk; ++n) {
    if ((n - 1) % 10 == 0) ShowSpinner();
    if (!ListedInControlDat(caller, n)) continue;
    out.Line(std::to_string(n) + " ");
    out.Line(TrimFieldRight(Door().conferences.Get(n).Name));
    ++listed;
  }
  out.Line("PRELOG");
  out.Line("NEWS");
  out.Line("EPILOG");
  if (error == kOk) error = out.error();
  // With 12 conferences configured and 9 listed, "11   " becomes "8    ". If all are listed, the
  // provisional value is already right.
  if (error == kOk && listed < count) {
    error = file->WriteAt(count_position, PadRight(std::to_string(listed - 1), kCountFieldWidth));
  }
  file.reset();

  if (error != kOk) {
    std::string text = "Error " + std::to_string(error) + " writing CONTROL.DAT";
    PrintLine(text);
    WriteLog(kIndent + text);
    return error;
  }
  SetColor(Colour::kWhite);
  PrintLine("\b- Done");
  PrintBlankLine();
  return kOk;
}

}  // namespace lark
