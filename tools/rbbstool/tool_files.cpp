/*
 * Opens host files through the door's file layer and checks message and user files before a
 * command relies on them. Host paths become paths on drive C, and one shared Env, made on first
 * use, serves them all. A command opens a file with OpenExisting and then passes it to
 * CheckMessageFile or CheckUserFile, which only read. The facts gathered from a message file later
 * tell the commands where its data starts and ends.
 */
#include "tool_files.h"

#include <filesystem>

#include "platform/posix_env.h"
#include "rbbs/rbbs_user_record.h"

namespace lark::rbbstool {

Env& ToolEnv() {
  // Built by the first call and kept until the program ends, so the returned reference stays good
  // and all callers share one Env.
  static std::unique_ptr<Env> env = [] {
    DriveMap drives;
    std::string message;
    IgnoreError(ParseDriveMap("C=/", &drives, &message));  // a fixed map that always parses
    int error = 0;
    return NewPosixEnv(drives, "/", &error);
  }();
  return *env;
}

std::string DosPathOf(const std::string& host_path) {
  // A relative path is taken from the current directory, and dots are resolved in the text alone:
  // in /srv/bbs, ../x/A.MSG becomes C:\srv\x\A.MSG.
  std::string absolute = std::filesystem::absolute(host_path).lexically_normal().string();
  for (char& c : absolute)
    if (c == '/') c = '\\';
  return "C:" + absolute;
}

bool OpenExisting(const std::string& host_path, bool writable, std::unique_ptr<File>* file,
                  std::string* error) {
  const std::string path = DosPathOf(host_path);
  // Tested apart from the open so that a missing file gets a plain message instead of an error
  // number.
  if (!ToolEnv().FileExists(path)) {
    *error = host_path + ": no such file";
    return false;
  }
  int err = ToolEnv().OpenFile(path, writable ? OpenMode::kBinary : OpenMode::kInput, file);
  if (err != kOk) *error = host_path + ": cannot open (error " + std::to_string(err) + ")";
  return err == kOk;
}

bool CreateFile(const std::string& host_path, std::unique_ptr<File>* file, std::string* error) {
  int err = ToolEnv().OpenFile(DosPathOf(host_path), OpenMode::kOutput, file);
  if (err != kOk) *error = host_path + ": cannot create (error " + std::to_string(err) + ")";
  return err == kOk;
}

bool CheckMessageFile(File& file, MessageFileFacts* facts, std::string* error) {
  const int64_t record = kRbbsRecordSize;
  // At least one record is needed for the checkpoint. A length of 300 is refused, since 300 % 128
  // leaves 44.
  if (file.Size(&facts->size) != kOk || facts->size < record || facts->size % record != 0) {
    *error = "not a message file: its length " + std::to_string(facts->size) +
             " is not a whole number of 128-byte records";
    return false;
  }
  if (ReadCheckpoint(file, &facts->checkpoint) != kOk) {
    *error = "cannot read the checkpoint record";
    return false;
  }
  const RbbsCheckpoint& cp = facts->checkpoint;
  const int64_t records = facts->size / record;
  const int64_t first = cp.FirstHeaderRecord(), next_free = cp.NextFreeRecord();
  // Headers may not overlap the checkpoint or node records. The next free record may lie just past
  // the end: with 10 records 11 is accepted and 12 is not.
  if (first < 2 + cp.NodeCount() || next_free < first || next_free - 1 > records) {
    *error = "damaged checkpoint: first header record " + std::to_string(first) +
             ", next free record " + std::to_string(next_free) + ", " + std::to_string(records) +
             " records in the file";
    return false;
  }
  // With 10 records and next free 8, seven are in use and three are free, so the file counts as
  // preformatted.
  facts->preformatted = next_free - 1 < records;
  facts->data_end = RecordOffset(next_free);
  std::string fault;
  int err =
      WalkMessageHeaders(file, RecordOffset(first), facts->data_end, [&](const HeaderWalkStep& s) {
        // Turns the byte offset back into a record number counted from 1, as the checkpoint
        // counts.
        const int64_t number = s.offset / record + 1;
        if (!s.valid) {
          fault =
              "damaged message file: record " + std::to_string(number) + " is not a message header";
        } else if (s.offset + s.header->BlockCount() * record > facts->data_end) {
          fault = "damaged message file: message " + std::to_string(s.header->MsgNumber()) +
                  " at record " + std::to_string(number) + " runs past the end of the data";
        } else if (s.header->MsgNumber() < 1) {
          fault =
              "damaged message file: record " + std::to_string(number) + " has no message number";
        }
        // Ends the walk at the first fault, so that one is reported.
        return fault.empty();
      });
  if (err != kOk) fault = "cannot read the message file (error " + std::to_string(err) + ")";
  if (!fault.empty()) *error = fault;
  return fault.empty();
}

bool CheckUserFile(File& file, int* records, std::string* error) {
  // Starts at 0 because the message below prints it even when Size fails.
  int64_t size = 0;
  if (file.Size(&size) != kOk || size < static_cast<int64_t>(kRbbsUserRecordSize) ||
      size % static_cast<int64_t>(kRbbsUserRecordSize) != 0) {
    *error = "not a user file: its length " + std::to_string(size) +
             " is not a whole number of 128-byte records";
    return false;
  }
  *records = static_cast<int>(size / static_cast<int64_t>(kRbbsUserRecordSize));
  return true;
}

}  // namespace lark::rbbstool
