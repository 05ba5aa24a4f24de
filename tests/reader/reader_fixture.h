#pragma once

// Online reading on a door set up in memory: the caller John Smith, a
// member of MAIN (his pointer at 5) with MAIN active, MAIN's message file
// C:\BBS\MAINM.DEF assembled byte by byte from the published layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serial_line.h"
#include "profile/profile_screen_fixture.h"
#include "rbbs/rbbs_raw.h"
#include "session/session_test_support.h"
#include "session/sysop_test_support.h"
#include "support/fake_transport.h"

namespace lark::readertest {

using profiletest::kCaller;

// A message as the BBS stores it: one header, then the text records.
struct StoredText {
  rawfile::Header header;
  std::vector<std::string> lines;
};

inline StoredText Msg(int number, const std::string& to = "ALL",
                      std::vector<std::string> lines = {}) {
  StoredText m;
  m.header.number = number;
  m.header.to = to;
  m.header.from = "MARY JONES";
  m.header.subject = "NUMBER " + std::to_string(number);
  m.lines = lines.empty() ? std::vector<std::string>{"Text of " + std::to_string(number)}
                          : std::move(lines);
  return m;
}

inline std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class ReaderTest : public profiletest::ProfileScreenTest {
 protected:
  static constexpr const char* kMessages = "BBS/MAINM.DEF";
  static constexpr const char* kUsers = "BBS/MAINU.DEF";

  void SetUp() override {
    ProfileScreenTest::SetUp();
    SetConferences({profiletest::RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF")});
    Door().conferences.Edit(1, [](ConferenceRecord& r) {
      r.PrivateAllowed = "Y";
      r.Description = "The main conference";
    });
    WriteMemberFile(kUsers);
    SetActive(1);
  }

  // A remote caller on the door's own driver over the harness's line, so
  // that the whole dialogue can be read back from what was sent.
  void ConnectRemoteCaller() {
    std::unique_ptr<SerialLine> line;
    ASSERT_EQ(OpenOwnDriver(std::make_unique<FakeTransport>(h.line), "COM1:2400,N,8,1", &line), 0);
    Door().line = std::move(line);
    Session().LocalMode = false;
  }
  // What the caller saw, without the colour sequences.
  std::string Sent() const { return testing::WithoutEscapes(h.line->output); }
  bool Saw(const std::string& text) const { return Sent().find(text) != std::string::npos; }

  void WriteMessages(const std::vector<StoredText>& messages) {
    std::string body;
    int highest = 0;
    for (StoredText m : messages) {
      std::string text;
      for (const std::string& line : m.lines) text += line + '\xE3';
      const int records = static_cast<int>((text.size() + 127) / 128);
      m.header.blocks = records + 1;
      body += m.header.Bytes() + rawfile::Text(m.lines, records);
      highest = m.header.number;
    }
    rawfile::Checkpoint checkpoint;
    checkpoint.highest = highest;
    checkpoint.next_free = static_cast<int>(2 + body.size() / 128);
    checkpoint.last_record = checkpoint.next_free - 1;
    h.WriteFile(kMessages, checkpoint.Bytes() + body);
  }

  // The caller's pointer in MAIN's user file.
  int StoredPointer() const {
    const std::string users = h.ReadFile(kUsers);
    const size_t at =
        static_cast<size_t>(profiletest::FirstProbe(kCaller, profiletest::kRecords) - 1) * 128;
    return rawfile::Int16At(users, at + 50);
  }

  void SetMoreFlags(uint8_t flags) { Profile().record.SetMoreFlags(flags); }
  void Keys(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) keys.Type(line + "\r");
  }
  std::string Shown() const { return h.screen.Text(); }
};

}  // namespace lark::readertest
