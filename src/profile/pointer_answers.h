#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rbbs/door_conf_user_record.h"

// What the caller's answers on the message pointer change screen ask for: a
// new last-read pointer for one conference, and the conference's extraction
// choices kept in the NetFlags byte of the caller's U.LKS record.  Pure
// computations; the screen shows the questions and writes the results.
namespace lark {

// What the screen knows of one conference when it asks for a new pointer.
struct PointerFacts {
  int32_t current = 0;   // the pointer now
  int32_t highest = 0;   // the highest message number shown to the caller
  int32_t previous = 0;  // the pointer before its last change
  bool restore_offered = true;
};

enum class PointerAnswer {
  kKeep,        // Enter: the pointer stays as it is
  kIgnored,     // not an entry the screen takes; the pointer stays
  kOutOfRange,  // a pointer below 0 or above the highest number
  kNew,         // `value` is the new pointer
};

struct PointerChange {
  PointerAnswer answer = PointerAnswer::kKeep;
  int32_t value = 0;
};

// The answer (upper-cased, trimmed): "L" the highest number, "L-k" that less
// k; "R" the previous pointer (only when restore is offered); "-k" the
// pointer less k, at least 0; "+k" the pointer plus k, at most the highest;
// a number that number.  Pointers are 16-bit, so one above 32767 is out of
// range whatever the highest number says.
PointerChange NewPointerFromAnswer(std::string_view answer, const PointerFacts& facts);

// What follows "Conf. is set to extract " for the mail choice; the caller's
// default is personal mail only when `personal_default`.
std::string MailChoiceText(uint8_t net_flags, bool personal_default);
// The same for the caller's own messages; the default is not to send them
// when `no_own_default`.
std::string OwnChoiceText(uint8_t net_flags, bool no_own_default);

// The flags after the answer to the mail question (its first character, 0
// for Enter): "A" all mail, "P" personal only, "U" the default; anything else
// keeps the choice, except that 6 is stored as 2.  Other bits stay.
uint8_t ChooseMailExtraction(uint8_t net_flags, char answer);
// After the answer to the own-messages question: "S" send, "D" don't send,
// "U" the default; anything else keeps the choice.  Other bits stay.
uint8_t ChooseOwnMessages(uint8_t net_flags, char answer);

}  // namespace lark
