/*
 * Checks WriteNetFlags, which marks the conferences a caller takes over the network, both in
 * blocks appended to MESSAGES.DAT and in a rewritten NETFLAGS.DAT. MakeConferences must set up the
 * configuration before Member or Stand describe the caller's place in it.
 */
#include "qwk/netflags_dat.h"

#include <gtest/gtest.h>

#include "extras_test_support.h"

namespace lark::testing {
namespace {

class NetFlagsTest : public ExtrasTest {
 protected:
  // A configuration of `count` conferences.
  void MakeConferences(int count) {
    // Numbering starts at 2, so the base text has to supply conference 1.
    std::string sections;
    for (int n = 2; n <= count; ++n) {
      sections += "\n[conference " + std::to_string(n) + "]\nName = C" + std::to_string(n) + "\n";
    }
    LoadConfig(TestConfigText("", sections));
  }
  // Conference n is active, a member, with these NetFlags.
  void Member(int n, uint8_t flags) {
    active.insert(n);
    Stand(n, {static_cast<int16_t>(n), flags});
  }
};

TEST_F(NetFlagsTest, FewConferences) {
  MakeConferences(5);
  h.WriteFile("DOOR/MESSAGES.DAT", std::string(128, 'P'));
  h.WriteFile("DOOR/NETFLAGS.DAT", std::string(300, 'x'));
  Member(1, 0x08);
  Member(2, 0x02);  // no network access
  Member(3, 0x08 | 0x40);
  Stand(4, {4, 0x08});  // network access but not active
  active.insert(5);
  Stand(5, {-1, 0x08});  // active flag stale: not a member
  ASSERT_EQ(WriteNetFlags(), 0);

  std::string block(128, '\0');
  // In MESSAGES.DAT conference n sits at byte n, in NETFLAGS.DAT at byte n - 1, with one spare
  // zero at the end: five conferences give six bytes.
  block[1] = block[3] = '\x01';
  EXPECT_EQ(h.ReadFile("DOOR/MESSAGES.DAT"), std::string(128, 'P') + block);
  EXPECT_EQ(h.ReadFile("DOOR/NETFLAGS.DAT"), std::string("\x01\x00\x01\x00\x00\x00", 6));
}

TEST_F(NetFlagsTest, ManyConferencesPutTheUpperBlockFirst) {
  MakeConferences(130);
  Member(1, 0x08);
  Member(127, 0x08);
  Member(128, 0x08);
  Member(130, 0x08);
  ASSERT_EQ(WriteNetFlags(), 0);

  std::string upper(128, '\0'), lower(128, '\0');
  // The upper block starts at conference 128, so 130 is byte 130 - 128 = 2.
  upper[0] = upper[2] = '\x01';  // conferences 128 and 130
  lower[1] = lower[127] = '\x01';
  EXPECT_EQ(h.ReadFile("DOOR/MESSAGES.DAT"), upper + lower);

  std::string flags(131, '\0');
  flags[0] = flags[126] = flags[127] = flags[129] = '\x01';
  EXPECT_EQ(h.ReadFile("DOOR/NETFLAGS.DAT"), flags);
}

}  // namespace
}  // namespace lark::testing
