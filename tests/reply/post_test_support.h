#pragma once

// Reading a message file the way the BBS's own layout describes it, written
// here from the published offsets, independently of the door's classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_raw.h"

namespace lark::postcheck {

// Decimal value of a text field: leading blanks skipped, digits read.
inline int64_t Number(const std::string& bytes, size_t offset, size_t width) {
  int64_t value = 0;
  size_t i = offset;
  const size_t end = offset + width;
  while (i < end && bytes[i] == ' ') ++i;
  while (i < end && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
  return value;
}

struct StoredCheckpoint {
  int64_t highest = 0, first_header = 0, next_free = 0, last_record = 0, max_active = 0;
};

inline StoredCheckpoint CheckpointOf(const std::string& file) {
  StoredCheckpoint c;
  c.highest = Number(file, 0, 8);
  c.first_header = Number(file, 67, 7);
  c.next_free = Number(file, 74, 7);
  c.last_record = Number(file, 81, 7);
  c.max_active = Number(file, 88, 7);
  return c;
}

struct StoredMessage {
  int64_t record = 0;  // of the header
  int64_t number = 0;
  int64_t blocks = 0;
  uint8_t active = 0;
  std::string header;  // 128 bytes
  std::string text;    // the text records, padding included
};

// The messages from FirstHeaderRecord up to NextFreeRecord - 1, going by
// each header's BlockCount.  `problem` names the first thing wrong.
inline std::vector<StoredMessage> WalkByCheckpoint(const std::string& file, std::string* problem) {
  std::vector<StoredMessage> messages;
  problem->clear();
  if (file.size() < 128) {
    *problem = "no checkpoint";
    return messages;
  }
  StoredCheckpoint c = CheckpointOf(file);
  int64_t record = c.first_header;
  while (record < c.next_free) {
    size_t offset = static_cast<size_t>(record - 1) * 128;
    if (offset + 128 > file.size()) {
      *problem = "header record " + std::to_string(record) + " past the end";
      return messages;
    }
    StoredMessage m;
    m.record = record;
    m.header = file.substr(offset, 128);
    m.number = Number(m.header, 1, 4);
    m.blocks = Number(m.header, 116, 4);
    m.active = static_cast<uint8_t>(m.header[115]);
    if ((m.active != 0xE1 && m.active != 0xE2) || m.blocks < 1) {
      *problem = "no header at record " + std::to_string(record);
      return messages;
    }
    if (record + m.blocks > c.next_free || offset + m.blocks * 128 > file.size()) {
      *problem = "message at record " + std::to_string(record) + " runs past the data";
      return messages;
    }
    m.text = file.substr(offset + 128, static_cast<size_t>(m.blocks - 1) * 128);
    messages.push_back(m);
    record += m.blocks;
  }
  if (record != c.next_free) *problem = "data ends at record " + std::to_string(record);
  return messages;
}

// The text without its blank padding.
inline std::string Unpadded(const std::string& text) {
  size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Blank-padded field.
inline std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

inline constexpr char kSep = '\xE3';

// The text a test post carries: its tag on the first line, then `lines`
// lines whose content follows from the tag.
inline std::string PostText(const std::string& tag, int lines) {
  std::string text = tag + kSep;
  for (int i = 0; i < lines; ++i)
    text += tag + " line " + std::to_string(i) + " of the text" + kSep;
  return text;
}

using Listing = std::vector<std::pair<int64_t, std::string>>;  // number, tag

// What readers find in the file: `by_checkpoint` as the BBS's layout gives
// it (every message checked whole), `walked` as the door's walk to the end
// of the data lists the active messages.  Fails the test on anything a
// reader would misread.
struct Readings {
  Listing by_checkpoint, walked;
};

inline Readings ReadBack(const std::string& bytes, bool preformatted) {
  Readings r;
  std::string problem;
  std::vector<postcheck::StoredMessage> stored = postcheck::WalkByCheckpoint(bytes, &problem);
  EXPECT_EQ(problem, "");
  const postcheck::StoredCheckpoint cp = postcheck::CheckpointOf(bytes);
  int64_t expected_number = stored.empty() ? 0 : stored.front().number;
  for (const postcheck::StoredMessage& m : stored) {
    EXPECT_EQ(m.active, 0xE1) << "message " << m.number;
    EXPECT_EQ(m.number, expected_number++) << "numbers run on";
    std::string text = postcheck::Unpadded(m.text);
    std::string tag = text.substr(0, text.find(kSep));
    int lines = std::atoi(tag.substr(tag.rfind(' ') + 1).c_str());
    EXPECT_EQ(text, PostText(tag, lines)) << "text of " << m.number;
    r.by_checkpoint.emplace_back(m.number, tag);
  }
  if (!stored.empty()) {
    EXPECT_EQ(cp.highest, stored.back().number);
  }
  if (!preformatted) {
    EXPECT_EQ(cp.last_record, cp.next_free - 1);
  }

  // The door's walk: every record it lands on is a header, every active
  // message it finds is whole.
  rawfile::MemoryFile file(bytes);
  RbbsCheckpoint checkpoint(bytes.substr(0, 128));
  const int64_t end = MessageDataEnd(static_cast<int64_t>(bytes.size()), checkpoint, preformatted);
  WalkMessageHeaders(
      file, RecordOffset(checkpoint.FirstHeaderRecord()), end, [&](const HeaderWalkStep& step) {
        EXPECT_TRUE(step.valid) << "the walk meets a record that is no header at " << step.offset;
        if (!step.valid || !step.header->IsActive()) return true;
        RbbsMessage message;
        EXPECT_EQ(ReadMessage(file, step.offset, CallerIdentity{}, &message), kOk);
        std::string tag = message.text.substr(0, message.text.find(kSep));
        int lines = std::atoi(tag.substr(tag.rfind(' ') + 1).c_str());
        EXPECT_EQ(message.text, PostText(tag, lines))
            << "walked text of " << step.header->MsgNumber();
        r.walked.emplace_back(step.header->MsgNumber(), tag);
        return true;
      });
  // The walk sees what the checkpoint holds; past it at most the one
  // message whose checkpoint was not yet written, with the next number.
  const size_t held = r.by_checkpoint.size();
  EXPECT_TRUE(r.walked.size() == held || (!preformatted && r.walked.size() == held + 1));
  EXPECT_TRUE(std::equal(r.by_checkpoint.begin(), r.by_checkpoint.end(), r.walked.begin()));
  if (r.walked.size() == held + 1 && held > 0) {
    EXPECT_EQ(r.walked.back().first, r.by_checkpoint.back().first + 1);
  }
  return r;
}

// Tags are "<name> <lines>".
inline std::string Tag(const std::string& name, int lines) {
  return name + " " + std::to_string(lines);
}

}  // namespace lark::postcheck
