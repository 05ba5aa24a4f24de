#include "qwk/extraction_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qwk/extraction_fixture.h"
#include "qwk/qwk_expect.h"
#include "rbbs/conference_state.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kMbfBlock2("\x00\x00\x00\x82", 4);

// An index entry worked out by hand: the block number as an MBF single
// (exponent k + 129 for 2^k <= n < 2^(k+1), the 23 bits below the top one as
// the mantissa) and the conference's low byte.
std::string IndexEntryBytes(int64_t block, int conference) {
  int k = 0;
  while ((int64_t{2} << k) <= block) ++k;
  const uint32_t mantissa = static_cast<uint32_t>((block - (int64_t{1} << k)) << (23 - k));
  std::string e(5, '\0');
  e[0] = static_cast<char>(mantissa & 0xFF);
  e[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  e[2] = static_cast<char>((mantissa >> 16) & 0x7F);
  e[3] = static_cast<char>(k + 129);
  e[4] = static_cast<char>(conference & 0xFF);
  return e;
}

class ExtractionRunTest : public ExtractionTest {};

TEST_F(ExtractionRunTest, TakesTheMessagesAfterThePointerOfEveryActiveConference) {
  TestConference main;
  main.messages = Msgs(1, 4);
  main.messages[3].header.to = "JOHN SMITH";
  main.last_read = 2;
  AddConference(main);
  TestConference idle;
  idle.name = "IDLE";
  idle.messages = Msgs(1, 3);
  idle.active = false;
  AddConference(idle);
  TestConference chat;
  chat.name = "CHAT";
  chat.messages = Msgs(10, 11);
  chat.last_read = 10;
  AddConference(chat);

  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);

  std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 3u);
  EXPECT_NE(h.ReadFile("DOOR/MESSAGES.DAT").substr(0, 128).find("packet prod. by LKSP 4.00a"),
            std::string::npos);
  EXPECT_EQ(packet[0].header.MessageNumber(), "3");
  EXPECT_EQ(packet[1].header.MessageNumber(), "4");
  EXPECT_EQ(packet[2].header.MessageNumber(), "11");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(packet[i].header.LogicalNumber(), i + 1);
  EXPECT_EQ(packet[0].header.ConferenceNumber(), 1);
  EXPECT_EQ(packet[2].header.ConferenceNumber(), 3);
  EXPECT_EQ(packet[1].header.To(), "JOHN SMITH");

  // Index entries: block numbers of the headers, conference in the last byte.
  EXPECT_EQ(h.ReadFile("DOOR/001.NDX"),
            kMbfBlock2 + '\x01' + IndexEntryBytes(packet[1].block, 1));
  EXPECT_EQ(h.ReadFile("DOOR/003.NDX"), IndexEntryBytes(packet[2].block, 3));
  EXPECT_FALSE(h.Exists("DOOR/002.NDX"));
  EXPECT_EQ(h.ReadFile("DOOR/PERSONAL.NDX"), IndexEntryBytes(packet[1].block, 1));

  const ExtractionState& state = Extraction();
  EXPECT_EQ(state.TotalExtracted, 3);
  EXPECT_EQ(state.PersonalTotal, 1);
  EXPECT_FALSE(state.MoreWaiting);
  ASSERT_EQ(state.List.size(), 3);
  // Header positions in the message files: message 3 of MAIN is its third
  // message, each two records long, after the checkpoint.
  EXPECT_EQ(state.List.at(1).header_offset, 128 + 2 * 256);
  EXPECT_EQ(state.List.at(1).conference, 1);
  EXPECT_EQ(state.List.at(2).conference, -1);
  EXPECT_EQ(state.List.at(3).conference, 3);
  EXPECT_EQ(state.List.at(3).header_offset, 128 + 256);
  EXPECT_EQ(Conferences().Call(1).ConfPacketHigh, 4);
  EXPECT_EQ(Conferences().Call(2).ConfPacketHigh, 0);
  EXPECT_EQ(Conferences().Call(3).ConfPacketHigh, 11);

  EXPECT_THAT(Sent(), HasSubstr("Extracting new mail.  Press [Esc] to abort.\r\n\r\n"
                                "                 Last  High\r\n"
                                "Area  Conf Name  Read  Msg.  Messages Extracted\r\n"
                                "----- ---------  ----  ----  --------------------------------\r\n"));
  EXPECT_THAT(Sent(), HasSubstr("    1 MAIN    :     2     4   "));
  EXPECT_THAT(Sent(), HasSubstr("\b   2 Message(s) -    1 to you.\r\n"));
  EXPECT_THAT(Sent(), HasSubstr("    3 CHAT    :    10    11   "));
  EXPECT_THAT(Sent(), Not(HasSubstr("IDLE")));
  EXPECT_THAT(Sent(), HasSubstr("3 message(s) extracted, 1 to you.\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Conf 1    MAIN   :    2 Message(s) -    1 to user\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Conf 3    CHAT   :    1 Message(s) -    0 to user\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Extracted 3 messages (1 personal)\r\n"));
}

}  // namespace
}  // namespace lark::testing
