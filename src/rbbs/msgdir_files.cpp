#include "rbbs/msgdir_files.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/plain_file.h"
#include "platform/text.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

// Names tried for a new message file being written, LK.1 to LK.999: no
// tosser or reader takes them for a message, and with two letters the
// exclusive create looks for the name's four spellings instead of reading
// the whole folder again.
constexpr int kTemporaryNames = 999;

// The number of a message file name "n.MSG" in any case, 0 for other names.
int NumberOfName(std::string_view name) {
  const size_t dot = name.find('.');
  // The comparison runs from the first dot to the end, so "12.MSG" counts and "12.MSG.BAK" does
  // not.
  if (dot == 0 || dot == std::string_view::npos || !EqualsIgnoreCase(name.substr(dot), ".MSG"))
    return 0;
  const std::string_view stem = name.substr(0, dot);
  if (!IsPlainNumber(stem)) return 0;
  return static_cast<int>(DecimalValue(stem));
}

// Whether new message files in `dir` are named in lower case: as the
// highest-numbered message file there is, or as the setting says.
bool ListedInLowerCase(std::string_view dir) {
  std::vector<std::string> names;
  int highest = 0;
  bool lower = EqualsIgnoreCase(Trim(Config().MsgFileCase), "L");
  if (Files().ListMatching(std::string(dir) + "*.MSG", &names) != kOk) return lower;
  for (const std::string& name : names) {
    const int n = NumberOfName(name);
    if (n > highest) {
      highest = n;
      lower = name.substr(name.find('.')) == ".msg";
    }
  }
  return lower;
}

// The letter case of each directory the call has created message files in,
// learned from the directory once: listing a large area for every new
// message would cost more than the message.
struct MsgFileCases {
  std::map<std::string, bool, std::less<>> lower_case;
};

bool NamesInLowerCase(std::string_view dir) {
  MsgFileCases& cases = Door().parts.Get<MsgFileCases>();
  auto known = cases.lower_case.find(dir);
  if (known == cases.lower_case.end())
    known = cases.lower_case.emplace(std::string(dir), ListedInLowerCase(dir)).first;
  return known->second;
}

}  // namespace

std::string MsgDirectoryOf(const ConferenceRecord& conference) {
  std::string dir = UpperCase(TrimFieldRight(conference.MsgFile));
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

std::string MsgFilePath(std::string_view dir, int number) {
  return std::string(dir) + std::to_string(number) + ".MSG";
}

int ReadMsgHeader(std::string_view dir, int number, MsgHeader* header, int64_t* length) {
  std::unique_ptr<File> file;
  int rc = Files().OpenPlainFile(MsgFilePath(dir, number), OpenMode::kInput, &file);
  if (rc != kOk) return rc;
  std::string bytes;
  rc = file->ReadAt(0, kMsgHeaderSize, &bytes);
  if (rc != kOk) return rc;
  *header = MsgHeader(bytes);
  if (length) return file->Size(length);
  return kOk;
}

NewMsgFile::~NewMsgFile() {
  file_.reset();
  // A message that was never finished: its posting reports the failure.
  if (!temp_.empty()) IgnoreError(Files().DeleteFile(temp_));
}

int NewMsgFile::Create(std::string_view dir) {
  dir_ = std::string(dir);
  for (int k = 1; k <= kTemporaryNames; ++k) {
    temp_ = dir_ + "LK." + std::to_string(k);
    const int rc = Files().OpenPlainFile(temp_, OpenMode::kCreateNew, &file_);
    if (rc != kFileAlreadyExists) {
      if (rc != kOk) temp_.clear();
      return rc;
    }
  }
  temp_.clear();
  return kTooManyFiles;
}

int NewMsgFile::Publish(int* number, std::string* path, std::vector<std::string>* not_plain) {
  file_.reset();
  const char* extension = NamesInLowerCase(dir_) ? ".msg" : ".MSG";
  for (*number = std::max(*number, kFirstNewMsgFileNumber); *number <= kMaxMsgFileNumber;
       ++*number) {
    *path = dir_ + std::to_string(*number) + extension;
    const int rc = Files().RenameFile(temp_, *path);
    if (rc == kOk) temp_.clear();
    if (rc != kFileAlreadyExists) return rc;
    if (IsOtherThanPlainFile(&Files(), *path)) not_plain->push_back(*path);
  }
  return kFileAlreadyExists;
}

MsgDirWalk::MsgDirWalk(int first, FirstMsgFile first_file)
    : next_(std::max(first, first_file == FirstMsgFile::kHighWaterMark ? 2 : 1)) {}

int MsgDirWalk::Next() {
  if (misses_ >= kMissesEndWalk || next_ > kMaxMsgFileNumber) return 0;
  return next_++;
}

void LogNotPlainFile(std::string_view path) {
  WriteLog(std::string(kIndent) + "Not a plain file, passed over: " + std::string(path));
}

}  // namespace lark
