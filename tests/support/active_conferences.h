#pragma once

#include <cstddef>
#include <initializer_list>

#include "rbbs/door_user_session.h"

namespace lark::testing {

// The caller's active conferences as a test sets and reads them: a set of
// conference numbers kept in the caller's bitmap (Profile().ActiveFlags),
// where the door reads them.  Bits are set whatever ConferenceCount is, so a
// test may set them before it defines its conferences.
class ActiveConferences {
 public:
  ActiveConferences() = default;
  ActiveConferences(std::initializer_list<int> conferences) { *this = conferences; }
  ActiveConferences& operator=(std::initializer_list<int> conferences) {
    clear();
    for (int n : conferences) insert(n);
    return *this;
  }

  void insert(int conference) { Set(conference, true); }
  void erase(int conference) { Set(conference, false); }
  void clear() { Profile().ActiveFlags.clear(); }
  // Whether the conference's bit is set (1 or 0, as a set counts).
  size_t count(int conference) const {
    const ConferenceBitmap& flags = Profile().ActiveFlags;
    const size_t byte = static_cast<size_t>(conference - 1) / 8;
    return conference >= 1 && byte < flags.size() && (flags[byte] & Bit(conference)) != 0 ? 1 : 0;
  }

 private:
  static uint8_t Bit(int conference) { return static_cast<uint8_t>(1u << ((conference - 1) % 8)); }
  static void Set(int conference, bool on) {
    if (conference < 1) return;
    ConferenceBitmap& flags = Profile().ActiveFlags;
    const size_t byte = static_cast<size_t>(conference - 1) / 8;
    if (flags.size() <= byte) flags.resize(byte + 1, 0);
    flags[byte] =
        static_cast<uint8_t>(on ? flags[byte] | Bit(conference) : flags[byte] & ~Bit(conference));
  }
};

}  // namespace lark::testing
