#include "rbbs/message_base.h"

#include <gtest/gtest.h>

#include <string>

#include "conference_fixture.h"
#include "fidonet/message/fido_message.h"
#include "msgdir_fixture.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"

namespace lark::conftest {
namespace {

using rawfile::DoorConfUser;

TEST(MessageBaseForTest, TheDefinitionNamesTheKind) {
  struct Case {
    const char* base_type;
    const char* netmail_area;
    BaseKind kind;
  } const cases[] = {
      {"N", "N", BaseKind::kMessageFile}, {"", "Y", BaseKind::kMessageFile},
      {"F", "N", BaseKind::kEchoArea},    {" f ", "", BaseKind::kEchoArea},
      {"F", "Y", BaseKind::kNetmailArea}, {"F", " y", BaseKind::kNetmailArea},
  };
  for (const Case& c : cases) {
    ConferenceRecord record;
    record.BaseType = c.base_type;
    record.NetmailArea = c.netmail_area;
    EXPECT_EQ(MessageBaseFor(record).Kind(), c.kind)
        << '"' << c.base_type << "\" \"" << c.netmail_area << '"';
  }
}

// The same caller in an RBBS-PC conference (1) and a *.MSG echo area (2):
// messages 11 to 15 (the echo area's files 1 to 15, 1.MSG its tosser's
// high-water mark), the caller's pointer at 13, its previous value 11, and
// MARY JONES a member of both.
class MessageBaseTest : public ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    SetConferences(
        {RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"), MsgDirConference("ECHO", "C:\\MSGS\\ECHO")});
    active = {1, 2};

    h.WriteFile("BBS/MAINM.DEF", MessageFile(11, 15));
    rawfile::UserRecord mary;
    mary.name = "MARY JONES";
    h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{FirstProbe(kCaller, kRecords), Caller(7, 13)},
                                                     {FirstProbe(mary.name, kRecords), mary}}));
    h.WriteFile("BBS/MAINU.LKS", DoorRecord(13, 11));

    for (int n = 1; n <= 15; ++n) {
      msgdir::Message m;
      m.subject = "Message " + std::to_string(n);
      h.WriteFile("MSGS/ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
    }
    DoorConfUser other;
    other.name = "MARY JONES";
    h.WriteFile("MSGS/ECHO/ECHOU.LKS", other.Bytes() + DoorRecord(KeyOf(13), KeyOf(11)));
  }

  // Messages `lowest` to `highest`, one record each after the checkpoint.
  static std::string MessageFile(int lowest, int highest) {
    rawfile::Checkpoint checkpoint;
    checkpoint.highest = highest;
    checkpoint.next_free = 12;
    checkpoint.last_record = 11;
    std::string messages = checkpoint.Bytes();
    for (int n = lowest; n <= highest; ++n) messages += rawfile::Message(n, 2);
    return messages;
  }
  static std::string DoorRecord(int last_read, int prev_last_read) {
    DoorConfUser mine;
    mine.name = kCaller;
    mine.last_read = last_read;
    mine.prev_last_read = prev_last_read;
    return mine.Bytes();
  }
  int16_t KeyOf(int n) {
    return MessageKey(MsgHeader(h.ReadFile("MSGS/ECHO/" + std::to_string(n) + ".MSG")));
  }

  // The pointer as the files hold it: the conference loaded afresh.
  int32_t StoredPointer(int conference) {
    ForgetCurrentConference();
    SelectConference(conference);
    return CurrentBase().PointerNumber(conference);
  }
};

struct BaseCase {
  int conference;
  BaseKind kind;
  int32_t lowest;
};
const BaseCase kBases[] = {{1, BaseKind::kMessageFile, 11}, {2, BaseKind::kEchoArea, 2}};

TEST_F(MessageBaseTest, EachBaseNumbersItsMessagesAndTheCallersPointer) {
  for (const BaseCase& c : kBases) {
    SCOPED_TRACE(c.conference);
    SelectConference(c.conference);
    const MessageBase& base = CurrentBase();
    EXPECT_EQ(base.Kind(), c.kind);
    EXPECT_EQ(base.HighestNumber(c.conference), 15);
    EXPECT_EQ(base.LowestNumber(c.conference), c.lowest);
    EXPECT_EQ(base.PointerNumber(c.conference), 13);
    EXPECT_EQ(base.PreviousPointerNumber(c.conference), 11);
    EXPECT_GT(base.DoorRecordNumber(c.conference), 0);
  }
}

TEST_F(MessageBaseTest, EachBaseSetsRestoresAndRaisesThePointerInItsFiles) {
  for (const BaseCase& c : kBases) {
    SCOPED_TRACE(c.conference);
    SelectConference(c.conference);
    const MessageBase& base = CurrentBase();
    ASSERT_TRUE(
        base.SetPointer(c.conference, base.PointerFor(c.conference, 12)));  // down as well as up
    EXPECT_EQ(CurrentConf().CurrentLastRead, 12);
    EXPECT_EQ(StoredPointer(c.conference), 12);
    EXPECT_EQ(base.PreviousPointerNumber(c.conference), 13);

    base.RestorePreviousPointer(c.conference);
    EXPECT_EQ(CurrentConf().CurrentLastRead, 13);
    EXPECT_EQ(StoredPointer(c.conference), 13);

    // A packet up to message 15 raises it; one up to 12 never lowers it.
    Conferences().Call(c.conference).ConfPacketHigh = base.PointerFor(c.conference, 15);
    base.RaisePointerAfterDownload(c.conference);
    EXPECT_EQ(StoredPointer(c.conference), 15);
    Conferences().Call(c.conference).ConfPacketHigh = base.PointerFor(c.conference, 12);
    base.RaisePointerAfterDownload(c.conference);
    EXPECT_EQ(StoredPointer(c.conference), 15);
  }
}

TEST_F(MessageBaseTest, EachBaseKnowsItsMembersByName) {
  for (const BaseCase& c : kBases) {
    SCOPED_TRACE(c.conference);
    SelectConference(c.conference);
    const MessageBase& base = CurrentBase();
    EXPECT_EQ(base.MemberNamed(c.conference, kCaller), NameOwner::kCaller);
    EXPECT_EQ(base.MemberNamed(c.conference, "MARY JONES"), NameOwner::kSomeoneElse);
    EXPECT_EQ(base.MemberNamed(c.conference, "NOBODY HERE"), NameOwner::kNobody);
  }
}

// A join gives the new member his record in the place the base keeps its
// callers: a copy of his conference-1 record in the user file, or a U.LKS
// record of his own.
TEST_F(MessageBaseTest, ANonMemberJoinsWhereTheBaseKeepsItsCallers) {
  SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"),
                  MsgDirConference("ECHO", "C:\\MSGS\\ECHO"),
                  RbbsConference("TECH", "C:\\BBS\\TECHU.DEF")});
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {}, /*others_blank=*/true));
  DoorConfUser mary;
  mary.name = "MARY JONES";
  h.WriteFile("MSGS/ECHO/ECHOU.LKS", mary.Bytes());
  for (const int conference : {3, 2}) {
    SCOPED_TRACE(conference);
    SelectConference(conference);
    ASSERT_EQ(Conferences().Call(conference).ConfUserRec, kNotMember);
    CurrentBase().Join(conference);
    SelectConference(conference);
    EXPECT_GT(Conferences().Call(conference).ConfUserRec, 0);
    EXPECT_EQ(CurrentBase().MemberNamed(conference, kCaller), NameOwner::kCaller);
  }
  EXPECT_EQ(h.ReadFile("MSGS/ECHO/ECHOU.LKS").size(), 2u * 48);
}

// An operation given a conference answers for that conference whichever one
// is selected.  TECH (3) differs from MAIN in every
// figure: messages 41 to 44, the pointer at 42, previously 41.
TEST_F(MessageBaseTest, AnOperationWorksOnTheConferenceItIsGiven) {
  SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"),
                  MsgDirConference("ECHO", "C:\\MSGS\\ECHO"),
                  RbbsConference("TECH", "C:\\BBS\\TECHU.DEF")});
  active = {1, 2, 3};
  h.WriteFile("BBS/TECHM.DEF", MessageFile(41, 44));
  h.WriteFile("BBS/TECHU.DEF",
              UserFile(kRecords, {{FirstProbe(kCaller, kRecords), Caller(7, 42)}}));
  h.WriteFile("BBS/TECHU.LKS", DoorRecord(42, 41));
  BuildMsgDirIndex(2);  // the index that turns the echo area's keys into numbers

  struct Case {
    int selected;
    int asked;
    BaseKind kind;
    int32_t highest, lowest, pointer, previous;
  } const cases[] = {
      {2, 3, BaseKind::kMessageFile, 44, 41, 42, 41},
      {3, 1, BaseKind::kMessageFile, 15, 11, 13, 11},
      {3, 2, BaseKind::kEchoArea, 15, 2, 13, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " selected, " + std::to_string(c.asked) + " asked");
    // The implementation itself, not only the dispatch, reads the asked one.
    const MessageBase& base =
        c.kind == BaseKind::kMessageFile ? RbbsMessageFileBase() : MsgDirBase(c.kind);
    // The base of a conference is known without making it current.
    SelectConference(c.selected);
    EXPECT_EQ(BaseOf(c.asked).Kind(), c.kind);
    EXPECT_EQ(CurrentConf().CurrentConference, c.selected);
    // The asked conference made current after another, its base answers
    // for it, and asking changes nothing: no getter selects.
    const auto ask = [&](auto operation) {
      SelectConference(c.selected);
      SelectConference(c.asked);
      const auto answer = operation();
      EXPECT_EQ(CurrentConf().CurrentConference, c.asked);
      EXPECT_EQ(CurrentConf().CurrentLastRead, c.asked == 3 ? 42 : 13);
      return answer;
    };
    EXPECT_EQ(ask([&] { return base.HighestNumber(c.asked); }), c.highest);
    EXPECT_EQ(ask([&] { return base.LowestNumber(c.asked); }), c.lowest);
    EXPECT_EQ(ask([&] { return base.PointerNumber(c.asked); }), c.pointer);
    EXPECT_EQ(ask([&] { return base.PreviousPointerNumber(c.asked); }), c.previous);
    EXPECT_EQ(ask([&] { return GetLowestMsgNumber(c.asked); }), c.lowest);
    EXPECT_EQ(ask([&] { return base.MemberNamed(c.asked, kCaller); }), NameOwner::kCaller);
    EXPECT_EQ(ask([&] { return base.CallersUserRecord(c.asked) == nullptr; }),
              c.kind != BaseKind::kMessageFile);
    if (c.kind == BaseKind::kMessageFile) {
      EXPECT_EQ(ask([&] { return base.CallersUserRecord(c.asked)->LastMsgRead(); }), c.pointer);
    }

    // Set from elsewhere, the pointer lands in the asked conference's files:
    // SetPointer makes it current as its first step.
    const int16_t highest = ask([&] { return base.PointerFor(c.asked, c.highest); });
    SelectConference(c.selected);
    ASSERT_TRUE(SetPointer(c.asked, highest));
    EXPECT_EQ(StoredPointer(c.asked), c.highest);
    SelectConference(c.selected);
    SelectConference(c.asked);
    base.RestorePreviousPointer(c.asked);
    EXPECT_EQ(StoredPointer(c.asked), c.pointer);
  }
}

}  // namespace
}  // namespace lark::conftest
