#pragma once

#include <memory>
#include <string>

#include "platform/env.h"
#include "rbbs/rbbs_message_file.h"

namespace lark::rbbstool {

// The tool works on host paths.  They are opened through the door's own file
// layer with drive C mapped to "/", so a host path /srv/bbs/MAIN.MSG is the
// DOS path C:\srv\bbs\MAIN.MSG.
Env& ToolEnv();
std::string DosPathOf(const std::string& host_path);
// Opens an existing file read-write (or read-only); false with a message.
bool OpenExisting(const std::string& host_path, bool writable, std::unique_ptr<File>* file,
                  std::string* error);
// Creates or truncates a file; false with a message.
bool CreateFile(const std::string& host_path, std::unique_ptr<File>* file, std::string* error);

// What a consistent message file tells about itself.
struct MessageFileFacts {
  RbbsCheckpoint checkpoint;
  int64_t size = 0;
  int64_t data_end = 0;
  bool preformatted = false;  // free records after NextFreeRecord
};

// Checks the size, the checkpoint and every message of the data; false with
// a message naming the first fault.
bool CheckMessageFile(File& file, MessageFileFacts* facts, std::string* error);
// A user file must be whole 128-byte records, at least one.
bool CheckUserFile(File& file, int* records, std::string* error);

}  // namespace lark::rbbstool
