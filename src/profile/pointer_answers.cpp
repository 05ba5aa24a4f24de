/*
 * Turns typed answers into a new pointer value or into changed choice bits, and words those
 * choices for display. It holds no state and does no input or output: the result is in the return
 * value, and a refused pointer answer comes back with the current pointer.
 */
#include "profile/pointer_answers.h"

#include <algorithm>

#include "platform/text.h"

namespace lark {

namespace {

constexpr int64_t kHighestPointer = INT16_MAX;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int64_t NewPointerValue(std::string_view answer, const PointerFacts& facts) {
  const char first = answer[0];
  // With a highest number of 500, "L-20" gives 480.
  if (first == 'L') return facts.highest + DecimalValue(answer.substr(1));
  // The sign is part of the parsed number, so it is added here too: "-30" from 20 stops at 0.
  if (first == '-') return std::max<int64_t>(facts.current + DecimalValue(answer), 0);
  if (first == '+') return std::min<int64_t>(facts.current + DecimalValue(answer), facts.highest);
  return DecimalValue(answer);
}

}  // namespace

PointerChange NewPointerFromAnswer(std::string_view answer, const PointerFacts& facts) {
  if (answer.empty()) return {PointerAnswer::kKeep, facts.current};
  const char first = answer[0];
  if (first == 'R') {
    if (!facts.restore_offered) return {PointerAnswer::kIgnored, facts.current};
    return {PointerAnswer::kNew, facts.previous};
  }
  // Letters match in upper case only; "l" is ignored.
  if (first != 'L' && first != '-' && first != '+' && !IsDigit(first)) {
    return {PointerAnswer::kIgnored, facts.current};
  }
  const int64_t value = NewPointerValue(answer, facts);
  // Only "-" and "+" stop at an end; "L+5" or a plain number beyond the highest is refused, not
  // cut back.
  if (value < 0 || value > facts.highest || value > kHighestPointer) {
    return {PointerAnswer::kOutOfRange, facts.current};
  }
  return {PointerAnswer::kNew, static_cast<int32_t>(value)};
}

std::string MailChoiceText(uint8_t net_flags, bool personal_default) {
  // Bit 0x02 means the system default whatever 0x04 holds.
  switch (net_flags & kMailChoiceBits) {
    case 0x02:
    case 0x06:
      return std::string("System Default (") +
             (personal_default ? "PERSONAL MAIL ONLY)." : "ALL MAIL).");
    case 0x04: return "PERSONAL MAIL ONLY.";
    default: return "ALL MAIL.";
  }
}

std::string OwnChoiceText(uint8_t net_flags, bool no_own_default) {
  switch (net_flags & kOwnChoiceBits) {
    case 0x30: return "messages from you.";
    case 0x10: return "NO messages from you.";
    default:
      return std::string("System Default (") + (no_own_default ? "DON'T s" : "S") +
             "end msgs from you)";
  }
}

uint8_t ChooseMailExtraction(uint8_t net_flags, char answer) {
  uint8_t bits = net_flags & kMailChoiceBits;
  switch (answer) {
    case 'A': bits = 0x00; break;
    case 'P': bits = 0x04; break;
    case 'U': bits = 0x02; break;
    default:
      // Any other answer keeps the choice, but 0x06 is stored as 0x02, which MailChoiceText shows
      // the same way.
      if (bits == 0x06) bits = 0x02;
      break;
  }
  return static_cast<uint8_t>((net_flags & ~kMailChoiceBits) | bits);
}

uint8_t ChooseOwnMessages(uint8_t net_flags, char answer) {
  uint8_t bits = net_flags & kOwnChoiceBits;
  switch (answer) {
    case 'S': bits = 0x30; break;
    case 'D': bits = 0x10; break;
    case 'U': bits = 0x00; break;
    default: break;
  }
  return static_cast<uint8_t>((net_flags & ~kOwnChoiceBits) | bits);
}

}  // namespace lark
