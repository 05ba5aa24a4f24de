/*
 * Adds the entries of one file directory that are new to the caller to NEWFILES.DAT and returns
 * how many there were. ScanFmsDirectory applies the membership and security tests, has CheckDate
 * find the date to compare with, and opens the output once the last directory line proves recent
 * enough. DirectoryLister then walks the fixed-length lines backwards and decides what is shown,
 * while SectionWriter adds colour and remembers the first write error. The walk relies on the
 * lines being in date order, and on an entry's continuation lines standing before its main line in
 * the file.
 */
#include "qwk/fms_directory_scan.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/text.h"
#include "platform/text_file.h"
#include "qwk/packet_dates.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_user_file.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr int kUnlimitedNewFiles = 31500;
constexpr int64_t kCategoryWidth = 3;
constexpr int64_t kCountAndCategoryWidth = 8;  // 5-digit download count + category
constexpr const char* kNewFilesName = "NEWFILES.DAT";

bool CarriesDownloadCounts() { return Config().NewFilesFormat == "Y"; }
bool InColour() { return Session().GraphicsMode > kGraphicsAscii; }

bool CallerIsSysop() {
  return UpperCase(TrimFieldRight(Session().UserName)) ==
         UpperCase(TrimFieldRight(Config().SysopMsgName));
}

int64_t Length(const std::string& line) { return static_cast<int64_t>(line.size()); }

// The walk reads neither a date nor a category from such a line; it shares the fate of the main
// line met before it.
bool IsContinuation(const std::string& line) {
  return Right(line, 3) == "  ." || Left(line, 2) == "  ";
}

bool IsSysopOnly(const std::string& main_entry) {
  return Right(main_entry, kCategoryWidth) == "***";
}

// The date stands in columns 24 to 31, counted from 1, and is turned into the yymmdd form that
// NewFilesDateText also gives.
std::string EntryDate(const std::string& main_entry) {
  return YymmddFromMmDdYy(Mid(main_entry, 24, 8));
}

// In an 80-character line the count fills columns 73 to 77 and the category 78 to 80. Going
// through a number drops the padding, so "   12" becomes "12".
std::string DownloadCountOf(const std::string& main_entry) {
  std::string digits = Mid(main_entry, Length(main_entry) - kCountAndCategoryWidth + 1, 5);
  return std::to_string(DecimalValue(Trim(digits)));
}

std::string MainEntryText(const std::string& line) {
  int64_t cut = CarriesDownloadCounts() ? kCountAndCategoryWidth : kCategoryWidth;
  return TrimRight(Left(line, Length(line) - cut));
}

std::string ContinuationText(const std::string& line) {
  if (Right(line, 1) != ".") return TrimRight(line);
  int64_t cut = CarriesDownloadCounts() ? kCountAndCategoryWidth : 1;
  return TrimRight(Left(line, Length(line) - cut));
}

// yymmdd of the caller's new-files date; "" when it was never set.
std::string NewFilesDateText(const RbbsUserRecord& record) {
  std::string raw = record.NewFilesDate();
  if (raw == std::string(3, '\0') || raw == std::string(3, ' ')) return "";
  char text[8];
  // Each byte is a binary number, so 95, 3 and 7 give "950307". The remainder by 100 keeps each
  // part at two digits, so six digits and the NUL fit the buffer.
  std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<uint8_t>(raw[0]) % 100,
                static_cast<uint8_t>(raw[1]) % 100, static_cast<uint8_t>(raw[2]) % 100);
  return text;
}

// The date the directory's entries are compared with: the caller's new-files
// date in the conference's RBBS-PC user file, or the last logon when it was
// never set.  A *.MSG conference has no such file: conference 1's serves.
// False when the user file cannot be opened (shown and logged).
bool CheckDate(int conference, const PacketCaller& caller, std::string* date) {
  // The user file's path is taken from the current conference, so the selection has to come first.
  SelectConference(conference);
  if (const int dated = BaseOf(conference).NewFilesDateConference(conference);
      dated != conference) {
    conference = dated;
    SelectConference(conference);
  }
  const std::string& path = CurrentConf().Record.UserFile;
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) {
    const std::string text = "     Error opening user file";
    PrintLine(text);
    WriteLog(text + " " + path + " for updating file check date.");
    return false;
  }
  RbbsUserRecord record;
  // The record number is looked up for the conference whose user file was opened, which may be the
  // substituted one. A number below 1 or a failed read leaves the date empty, and the last logon
  // takes over.
  int16_t position = Conferences().Call(conference).ConfUserRec;
  bool read = position > 0 && ReadUserRecord(*file, position, &record) == kOk;
  *date = read ? NewFilesDateText(record) : "";
  if (date->empty()) *date = caller.LastLogon;
  return true;
}

// The lines of one section of NEWFILES.DAT, in colour when the caller's
// terminal shows it.  Stops writing at the first error.
class SectionWriter {
 public:
  explicit SectionWriter(File* file) : file_(file), colour_(InColour()) {}

  void Line(std::string_view text) {
    // After an error the later lines are dropped, so one look at error() at the end is enough.
    if (error_ == kOk) error_ = WriteTextLine(file_, text);
  }
  void Coloured(Colour colour, std::string_view text) { Line(Paint(colour) + std::string(text)); }

  void Head(const std::string& title) {
    const std::string rule(79, '-');
    Coloured(Colour::kWhite, title);
    Coloured(Colour::kCyan, rule);
    Coloured(Colour::kYellow, "  FILE NAME      SIZE    DATE    DESCRIPTION");
    Coloured(Colour::kCyan, rule);
  }
  void MainEntry(const std::string& text) {
    if (!colour_) return Line(text);
    // Columns 1 to 12 are the name, 13 to 21 the size, 22 to 31 the date and the rest the
    // description, in line with the heading.
    Line(Paint(Colour::kBrightGreen) + Mid(text, 1, 12) + Paint(Colour::kYellow) +
         Mid(text, 13, 9) + Paint(Colour::kBrightMagenta) + Mid(text, 22, 10) +
         Paint(Colour::kBrightCyan) + Mid(text, 32));
  }
  void Continuation(const std::string& text) { Coloured(Colour::kCyan, text); }
  void TimesDownloaded(const std::string& count) {
    Coloured(Colour::kWhite, "  Times Downloaded: " + count);
  }
  void End() {
    // The reset keeps the last colour from running on into what is shown after the section.
    if (colour_) Line("\x1b[0m");
    Line("");
  }
  int error() const { return error_; }

 private:
  std::string Paint(Colour colour) const { return colour_ ? ColourSequence(colour) : ""; }

  File* file_;
  bool colour_;
  int error_ = kOk;
};

// Line `index` (from 0) of a directory of fixed-length lines.
bool ReadDirectoryLine(File* directory, int64_t record_length, int64_t index, std::string* line) {
  // A record is the text plus its CR LF, which is not read: with 82-byte records, index 2 means 80
  // bytes from offset 164. A shorter result counts as a failure.
  return directory->ReadAt(index * record_length, static_cast<size_t>(record_length - 2), line) ==
             kOk &&
         Length(*line) == record_length - 2;
}

// Walks the directory from its newest entry back and writes the section.
class DirectoryLister {
 public:
  DirectoryLister(File* directory, int64_t record_length, SectionWriter* out)
      : directory_(directory), record_length_(record_length), out_(out) {}

  // Lists the newest entry (index last) and the new ones before it.
  int List(int64_t last, const std::string& newest, const std::string& check_date) {
    const bool sysop = CallerIsSysop();
    const int max = MaxNewFileEntries();
    // The flag outlives the line, so the continuation lines that follow on the walk are hidden or
    // shown together with their entry.
    bool sysop_only = IsSysopOnly(newest);
    if (!sysop_only || sysop) Main(newest);
    std::string line;
    for (int64_t index = last - 1;
         index >= 0 && ReadDirectoryLine(directory_, record_length_, index, &line); --index) {
      bool continuation = IsContinuation(line);
      if (!continuation) {
        // An entry dated on the check date itself is still listed. The first older one ends the
        // walk, as the lines before it are taken to be older still.
        if (DateBefore(EntryDate(line), check_date)) break;
        sysop_only = IsSysopOnly(line);
      }
      if (sysop_only && !sysop) continue;
      if (continuation) {
        out_->Continuation(ContinuationText(line));
        continue;
      }
      // Tested only for an entry about to be listed, after hidden ones have been passed over, so
      // the last entry allowed still gets its continuation lines. With a limit of 2, the third
      // visible entry ends the walk.
      if (count_ >= max) break;
      Main(line);
    }
    // The last entry has no later main line to bring out its count.
    FlushDownloadCount();
    return count_;
  }

 private:
  void Main(const std::string& line) {
    FlushDownloadCount();
    out_->MainEntry(MainEntryText(line));
    ++count_;
    // Held back because the entry's continuation lines are still to come on the walk.
    if (CarriesDownloadCounts()) pending_count_ = DownloadCountOf(line);
  }
  // The download count of the entry written last goes below its lines.
  void FlushDownloadCount() {
    if (!pending_count_.empty()) out_->TimesDownloaded(pending_count_);
    pending_count_.clear();
  }

  File* directory_;
  int64_t record_length_;
  SectionWriter* out_;
  int count_ = 0;
  std::string pending_count_;
};

int LogResult(int count, const std::string& path) {
  if (count > 0) {
    WriteLog(std::string(kIndent) + "Found " + std::to_string(count) + " new files in " + path);
  } else {
    WriteLog(std::string(kIndent) + "No new files in " + path);
  }
  return count;
}

}  // namespace

int MaxNewFileEntries() {
  int max = Config().MaxNewFiles;
  return max < 1 ? kUnlimitedNewFiles : max;
}

int ScanFmsDirectory(const FmsDirectoryScan& scan, const PacketCaller& caller) {
  // These three tests end the scan quietly, with nothing shown or logged.
  if (scan.path.empty() || EqualsIgnoreCase(scan.path, "NONE")) return 0;
  if (Conferences().Call(scan.conference).ConfUserRec < 1) return 0;
  if (scan.level < scan.min_security) return 0;

  std::string check_date;
  if (!CheckDate(scan.conference, caller, &check_date)) return 0;

  std::unique_ptr<File> directory;
  if (OpenByMode(scan.path, "I", &directory) != kOk) {
    const std::string text = "     Error opening FMS directory ";
    PrintLine(text);
    WriteLog(text + scan.path);
    return 0;
  }
  std::string first;
  TextFileReader reader(directory.get());
  int64_t size = 0;
  if (!reader.ReadLine(&first) || directory->Size(&size) != kOk) return LogResult(0, scan.path);
  // The first line sets the length for the whole file. With 80 characters a record is 82 bytes,
  // and a file of 8201 bytes has 100 lines; the division ignores the odd byte at the end.
  const int64_t record_length = Length(first) + 2;
  const int64_t lines = size / record_length;
  std::string newest;
  if (lines < 1 || !ReadDirectoryLine(directory.get(), record_length, lines - 1, &newest) ||
      DateBefore(EntryDate(newest), check_date)) {
    return LogResult(0, scan.path);
  }

  // Opened only now, so that a directory without recent entries adds no heading.
  std::unique_ptr<File> list;
  int error = OpenByMode(kNewFilesName, "A", &list);
  if (error != kOk) {
    std::string text = "Error " + std::to_string(error) + " writing " + kNewFilesName;
    PrintLine(kIndent + text);
    WriteLog(kIndent + text);
    return 0;
  }
  SectionWriter out(list.get());
  out.Head(scan.title);
  DirectoryLister lister(directory.get(), record_length, &out);
  int count = lister.List(lines - 1, newest, check_date);
  out.End();
  // The writer keeps its first error, so this one test covers the heading, the entries and the
  // end.
  if (out.error() != kOk) {
    std::string text = "Error " + std::to_string(out.error()) + " writing " + kNewFilesName;
    PrintLine(kIndent + text);
    WriteLog(kIndent + text);
  }
  return LogResult(count, scan.path);
}

}  // namespace lark
