/*
 * Runs ReasonFor over a table of standings and compares the reason it gives for not delivering a
 * reply. Member() returns a standing that passes every rule, and each case changes only the fields
 * it is about, so the expected reason comes from that change. Where two rules are broken at once,
 * the result also fixes which is checked first.
 */
#include "reply/reply_checks.h"

#include <gtest/gtest.h>

#include "rbbs/conference_state.h"

namespace lark {
namespace {

// A caller of security 10 who is a member of a conference taking posts from
// level 5, on a board whose sysop level is 100, writing under his own name.
ReplyStanding Member() {
  ReplyStanding s;
  s.in_range = true;
  // An ordinary user record. The same field also holds the special values kNotMember and
  // kNotAvailable.
  s.conf_user_rec = 3;
  // Two levels are kept apart: this one lets a sysop write under another name, while
  // conference_security is measured against the posting level and can stand in for membership.
  s.caller_security = 10;
  s.conference_security = 10;
  s.post_security = 5;
  s.sysop_security = 100;
  s.from = "JANE ROE";
  s.caller_name = "JANE ROE";
  return s;
}

TEST(ReasonForTest, EachRuleAndWhoMayPassIt) {
  using R = UndeliveredReason;
  struct Case {
    const char* what;
    // Works on a fresh copy from Member(), so no case sees another's changes.
    void (*change)(ReplyStanding&);
    UndeliveredReason expected;
  };
  const Case cases[] = {
      {"a member under his own name", [](ReplyStanding&) {}, R::kNone},
      {"his name as the reader wrote it", [](ReplyStanding& s) { s.from = "jane roe   "; },
       R::kNone},
      {"another name", [](ReplyStanding& s) { s.from = "JOHN DOE"; }, R::kWrongName},
      {"another name, with an alias here",
       [](ReplyStanding& s) {
         s.from = "JOHN DOE";
         // Having an alias doesn't excuse a third name; the name must match one of the two,
         // ignoring case.
         s.alias = "NIGHTOWL";
       },
       R::kWrongName},
      {"his alias here",
       [](ReplyStanding& s) {
         s.from = "nightowl";
         s.alias = "NIGHTOWL";
       },
       R::kNone},
      {"the sysop under another name",
       [](ReplyStanding& s) {
         s.from = "JOHN DOE";
         s.caller_security = 100;
       },
       R::kNone},
      {"below the posting level", [](ReplyStanding& s) { s.conference_security = 4; },
       R::kSecurity},
      {"below the posting level, at the sysop's level",
       [](ReplyStanding& s) {
         // Needs 200 but has 100: the sysop level overrides the posting level.
         s.post_security = 200;
         s.conference_security = 100;
       },
       R::kNone},
      {"not a member", [](ReplyStanding& s) { s.conf_user_rec = kNotMember; }, R::kNotMember},
      {"not a member, at the sysop's level",
       [](ReplyStanding& s) {
         s.conf_user_rec = kNotMember;
         s.conference_security = 100;
       },
       R::kNone},
      {"no such conference", [](ReplyStanding& s) { s.in_range = false; }, R::kNoConference},
      {"a conference not available", [](ReplyStanding& s) { s.conf_user_rec = kNotAvailable; },
       R::kNoConference},
      {"another name in a conference not available",
       [](ReplyStanding& s) {
         // Both rules are broken, and the name is reported first.
         s.from = "JOHN DOE";
         s.in_range = false;
       },
       R::kWrongName},
      {"the sysop under another name where there is no conference",
       [](ReplyStanding& s) {
         s.from = "JOHN DOE";
         // The sysop level gets past the name rule, so the missing conference comes to light.
         s.caller_security = 100;
         s.in_range = false;
       },
       R::kNoConference},
      {"a network caller under any name, not a member",
       [](ReplyStanding& s) {
         s.network_caller = true;
         s.from = "SOMEBODY";
         s.conf_user_rec = kNotMember;
         // Name, membership and level are all waived for a network caller, but the next case shows
         // that the conference must exist.
         s.conference_security = 0;
       },
       R::kNone},
      {"a network caller where there is no conference",
       [](ReplyStanding& s) {
         s.network_caller = true;
         s.in_range = false;
       },
       R::kNoConference},
      {"an echo area", [](ReplyStanding& s) { s.base = BaseKind::kEchoArea; }, R::kNone},
      {"the netmail area", [](ReplyStanding& s) { s.base = BaseKind::kNetmailArea; }, R::kNetmail},
      {"a message-directory conference, written under another name",
       [](ReplyStanding& s) {
         s.base = BaseKind::kEchoArea;
         s.from = "JOHN DOE";
       },
       R::kWrongName},
  };
  for (const Case& c : cases) {
    ReplyStanding standing = Member();
    c.change(standing);
    EXPECT_EQ(ReasonFor(standing), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace lark
