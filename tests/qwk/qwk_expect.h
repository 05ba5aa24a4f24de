#pragma once

// Expected packet bytes assembled by hand from the published QWK layouts,
// independently of the door's record classes.
#include <cstdint>
#include <string>
#include <vector>

#include "rbbs/rbbs_raw.h"

namespace lark::qwkexpect {

inline constexpr char kSep = '\xE3';

// A 128-byte message header block of MESSAGES.DAT.
struct Block {
  char status = ' ';
  std::string number = "1", date = "01-02-93", time = "12:34";
  std::string to = "ALL", from = "JOHN DOE", subject = "HELLO", password;
  int blocks = 2;
  int conference = 1;
  int logical = 1;
  char net_tag = ' ';
  std::string Bytes() const {
    std::string r(128, ' ');
    r[0] = status;
    rawfile::Put(r, 1, 7, number);
    rawfile::Put(r, 8, 8, date);
    rawfile::Put(r, 16, 5, time);
    rawfile::Put(r, 21, 25, to);
    rawfile::Put(r, 46, 25, from);
    rawfile::Put(r, 71, 25, subject);
    rawfile::Put(r, 96, 12, password);
    rawfile::Put(r, 116, 6, std::to_string(blocks));
    r[122] = '\xE1';
    rawfile::PutInt16(r, 123, conference);
    rawfile::PutInt16(r, 125, logical);
    r[127] = net_tag;
    return r;
  }
};

// Lines each ended with the separator.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& line : lines) t += line + kSep;
  return t;
}

// Blank padding to whole 128-byte blocks.
inline std::string Padded(std::string text) {
  text.resize((text.size() + 127) / 128 * 128, ' ');
  return text;
}

// What the door appends after a text without a tear line.
inline std::string TearAndTag(const std::string& tag) {
  return std::string("--- LKSP 4.00a") + kSep + " \xFE " + tag + kSep;
}

}  // namespace lark::qwkexpect
