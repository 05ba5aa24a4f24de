#pragma once

#include <cstdint>
#include <string>

#include "fidonet/fido_address.h"
#include "session/door_config.h"

// The caller's choices for one netmail: crash or normal, file attach or
// request, private, and the destination.
namespace lark {

struct NetmailChoice {
  bool crash = false;
  uint16_t attribute = 0;         // of the stored message (Private, Crash, ...)
  uint16_t packet_attribute = 0;  // of the packed message
  std::string subject;            // the attached path or requested name for those
  std::string attach_path;        // empty: no file attach
  std::string request_name;       // empty: no file request
  FidoAddress destination;
};

enum class DialogueEnd { kPost, kAborted, kFailed };

// The options dialogue (crash only at sysop level; file attach and request
// only for crash mail; private).  kFailed when crash mail cannot be sent.
DialogueEnd AskNetmailOptions(const ConferenceRecord& conference, NetmailChoice* choice);

// The summary of what will be posted to `to_user`.
void ShowNetmailSummary(const std::string& to_user, const NetmailChoice& choice);

// "Post Message [Y]es, N)o, or M)odify?": 'Y', 'N' (aborted, shown and
// logged) or 'M'.
char ConfirmNetmail();

// The attached path without its drive and directory.
std::string BareFileName(const std::string& path);

}  // namespace lark
