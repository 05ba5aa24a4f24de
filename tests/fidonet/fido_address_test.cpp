#include "fidonet/fido_address.h"

#include <gtest/gtest.h>

#include "fidonet/choose_destination.h"

namespace lark {
namespace {

TEST(ParseFidoAddress, TheFormsOfAnAddress) {
  struct Case {
    const char* text;
    FidoAddress want;
  } cases[] = {
      {"1:234/56", {1, 234, 56, 0}},
      {"1:234/56.7", {1, 234, 56, 7}},
      {"2:345/6.1", {2, 345, 6, 1}},
      {"1:234/56xyz", {1, 234, 56, 0}},  // a value is its leading digits
      {"1:234/", {1, 234, 0, 0}},
      {"1:2/3", {1, 2, 3, 0}},
      {"234/56", {}},                // no zone
      {":234/56", {0, 234, 56, 0}},  // ":" then "/" two on: parsed, zone 0
      {"1:/56", {}},                 // "/" right after ":"
      {"1:234", {}},
      {"", {}},
      {"no address", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFidoAddress(c.text), c.want) << c.text;
  }
}

TEST(ParseFidoAddress, AValueMoreThanItsFieldHoldsMakesTheAddressInvalid) {
  struct Case {
    const char* text;
    FidoAddress want;
  } cases[] = {
      {"32767:32767/32767.32767", {32767, 32767, 32767, 32767}},  // the largest that fit
      {"1:100/0.0", {1, 100, 0, 0}},
      // Past 16 bits these would wrap round to 1:100/3 and a real node.
      {"1:100/65539", {}},
      {"1:65636/3", {}},
      {"1:131172/3", {}},
      {"65537:100/3", {}},
      // Past what the field holds, stored as a negative number.
      {"1:100/3.99999", {}},
      {"1:100/32768", {}},
      {"1:32768/3", {}},
      {"32768:100/3", {}},
      {"1:100/3.32768", {}},
      {"1:100/3.65535", {}},
      {"1:100/123456789012345678901234567890", {}},
      {"1:100/000000000000000003", {1, 100, 3, 0}},  // leading zeros are no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFidoAddress(c.text), c.want) << c.text;
  }
}

TEST(FidoAddressText, ZoneNetNodeFullAndHex) {
  const FidoAddress a{1, 234, 56, 7};
  EXPECT_EQ(ZoneNetNode(a), "1:234/56");
  EXPECT_EQ(FullAddress(a), "1:234/56.7");
  // Net and node take four upper-case hex digits each: 234 is 00EA and 56 is 0038. Below, -1 and
  // -2 come out as FFFF and FFFE.
  EXPECT_EQ(HexNetNode(a), "00EA0038");
  // The 16-bit values are taken unsigned.
  EXPECT_EQ(HexNetNode({1, -1, -2, 0}), "FFFFFFFE");
}

TEST(AutomaticAddress, TheFirstLineAddressesTheMessage) {
  struct Case {
    const char* line;
    bool automatic;
    FidoAddress want;
  } cases[] = {
      {"TO: 2:345/6.1", true, {2, 345, 6, 1}},
      {"to:   1:234/56   ", true, {1, 234, 56, 0}},
      {"Mail To: 1:234/56", true, {1, 234, 56, 0}},
      {"TO: :234/56", true, {0, 234, 56, 0}},  // a net of 1 or more is enough
      {"TO: 234/56", false, {}},
      {"Hello there", false, {}},
      {"TO:", false, {}},
      {"TO: 1:100/65539", false, {}},
      {"TO: 1:65636/3", false, {}},
      {"TO: 1:131172/3", false, {}},
      {"TO: 1:100/3.99999", false, {}},
  };
  for (const Case& c : cases) {
    FidoAddress a;
    EXPECT_EQ(AutomaticAddress(c.line, &a), c.automatic) << c.line;
    if (c.automatic) {
      EXPECT_EQ(a, c.want) << c.line;
    }
  }
}

}  // namespace
}  // namespace lark
