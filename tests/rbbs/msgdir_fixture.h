#pragma once

// *.MSG files for the message-directory tests, their headers assembled from
// the published layout.
#include <string>

#include "fidonet/message/fido_message.h"
#include "rbbs_raw.h"

namespace lark::msgdir {

struct Message {
  std::string from = "Ann Author";
  std::string to = "All";
  std::string subject = "Hello";
  std::string date_time = "25 Dec 26  10:00:00";
  uint16_t attribute = 0;
  int times_read = 0;
  std::string text = "Some text.\r";

  std::string Bytes() const {
    std::string r(190, '\0');
    r.replace(0, from.size(), from);
    r.replace(36, to.size(), to);
    r.replace(72, subject.size(), subject);
    r.replace(144, date_time.size(), date_time);
    rawfile::PutInt16(r, 164, times_read);
    rawfile::PutInt16(r, 186, attribute);
    return r + text + '\0';
  }
};

// One 4-byte entry of a message-directory index for the file n.MSG holding
// `bytes`: the number little-endian, then the header's key as stored.
inline std::string IndexEntry(int number, const std::string& bytes) {
  std::string entry(4, '\0');
  rawfile::PutInt16(entry, 0, number);
  rawfile::PutInt16(entry, 2, MessageKey(MsgHeader(bytes.substr(0, kMsgHeaderSize))));
  return entry;
}

}  // namespace lark::msgdir
