#pragma once

// The messages of a message file as the BBS's layout has them, and the
// fixed header fields of one the door posted, checked byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_board.h"
#include "reply/post_test_support.h"

namespace lark::e2e {

using postcheck::StoredMessage;

inline std::string Padded(const std::string& text, size_t width) {
  std::string f = text.substr(0, std::min(text.size(), width));
  f.resize(width, ' ');
  return f;
}

inline std::vector<StoredMessage> Messages(const Board& board, const std::string& file) {
  std::string problem;
  auto messages = postcheck::WalkByCheckpoint(board.dir.Read(file), &problem);
  EXPECT_EQ(problem, "") << file;
  return messages;
}

// The fixed header fields of a posted message, as the BBS's layout has them.
struct Expected {
  char status;
  int number;
  std::string from, to, time, date, subject, password;
  int security;
  std::string text;
};

inline void ExpectMessage(const StoredMessage& m, const Expected& e) {
  SCOPED_TRACE("message " + std::to_string(e.number));
  const std::string& h = m.header;
  EXPECT_EQ(h[0], e.status);
  EXPECT_EQ(h.substr(1, 4), Padded(std::to_string(e.number), 4));
  EXPECT_EQ(h.substr(5, 31), Padded(e.from, 31));
  EXPECT_EQ(h.substr(36, 22), Padded(e.to, 22));
  if (e.time.empty()) {
    EXPECT_EQ(h[60], ':');  // the current time, hh:mm:ss
    EXPECT_EQ(h[63], ':');
  } else {
    EXPECT_EQ(h.substr(58, 8), e.time);
  }
  EXPECT_EQ(h[66], '\x01');
  if (!e.date.empty()) {
    EXPECT_EQ(h.substr(67, 8), e.date);
  }
  EXPECT_EQ(h.substr(75, 25), Padded(e.subject, 25));
  EXPECT_EQ(h.substr(100, 15), Padded(e.password, 15));
  EXPECT_EQ(static_cast<uint8_t>(h[115]), 0xE1);
  EXPECT_EQ(postcheck::Number(h, 116, 4), m.blocks);
  EXPECT_EQ(static_cast<uint8_t>(h[120]) | (static_cast<uint8_t>(h[121]) << 8), e.security);
  EXPECT_EQ(h.substr(122, 6), std::string(6, '\0'));
  EXPECT_EQ(m.text, Padded(e.text, (e.text.size() + 127) / 128 * 128));
}

}  // namespace lark::e2e
