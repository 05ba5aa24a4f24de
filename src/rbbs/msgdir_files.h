#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "rbbs/fido_message.h"
#include "session/door_config.h"

// The files of a message-directory conference: one n.MSG per message.
namespace lark {

// Message numbers run from 1 to this.
inline constexpr int kMaxMsgFileNumber = 4096;

// The conference's directory: MsgFile upper-cased, ending in "\".
std::string MsgDirectoryOf(const ConferenceRecord& conference);
// dir + n + ".MSG".  Reading matches names in any case.
std::string MsgFilePath(std::string_view dir, int number);

// Reads the header of n.MSG: 0, or the DOS error of the open (53 missing).
// `length` (may be null) receives the file's length.
int ReadMsgHeader(std::string_view dir, int number, MsgHeader* header, int64_t* length = nullptr);

// Creates n.MSG for a new message, named in the case of the directory's
// existing message files; in an empty directory DoorConfig.MsgFileCase
// decides.  A file of that number that exists already is never
// overwritten: the next free number is taken.  `number` receives the number
// used, `path` the DOS path written.
int CreateMsgFile(std::string_view dir, int* number, std::unique_ptr<File>* file,
                  std::string* path);

}  // namespace lark
