/*
 * Checks the fixed byte layout of the configuration header and of a conference record, and the
 * functions that turn those bytes into structs and back. The layout tables are tested for order,
 * overlap and gaps, while the decode tests write values at offsets spelled out as plain numbers
 * and look for them in the named members. Because those offsets are repeated here by hand, moving
 * a field in the layout breaks a test. The encode test goes the other way and compares whole
 * records byte for byte.
 */
#include "session/door_config.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lark {
namespace {

// Both ends belong to the run, so a single free byte at 5 is {5, 5}. The defaulted comparison lets
// whole lists be compared at once.
struct Span {
  size_t first, last;
  bool operator==(const Span&) const = default;
};

// The byte runs no field covers.
std::vector<Span> Uncovered(const std::vector<FieldLayout>& layout, size_t size) {
  // One mark per byte. The marks are set by plain index, so every field in the layout has to end
  // within size.
  std::vector<bool> used(size, false);
  for (const FieldLayout& f : layout) {
    for (size_t i = f.offset; i < f.offset + f.width; ++i) used[i] = true;
  }
  std::vector<Span> spans;
  for (size_t i = 0; i < size; ++i) {
    if (used[i]) continue;
    // A free byte right after the last run extends it; otherwise a new run starts. The empty test
    // comes first, which also keeps i - 1 from being evaluated at i = 0, where it would wrap.
    if (!spans.empty() && spans.back().last == i - 1) {
      spans.back().last = i;
    } else {
      spans.push_back({i, i});
    }
  }
  return spans;
}

// Each field must end within the record and start at or after the end of the field before it,
// which proves file order and no overlap in a single pass. Gaps pass here; Uncovered is what
// reports them.
void ExpectWellFormed(const std::vector<FieldLayout>& layout, size_t size) {
  for (size_t i = 0; i < layout.size(); ++i) {
    const FieldLayout& f = layout[i];
    EXPECT_LE(f.offset + f.width, size) << f.name;
    if (f.kind == FieldKind::kInt16) {
      EXPECT_EQ(f.width, 2u) << f.name;
    }
    if (f.kind == FieldKind::kByte) {
      EXPECT_EQ(f.width, 1u) << f.name;
    }
    if (i > 0) {
      const FieldLayout& before = layout[i - 1];
      EXPECT_GE(f.offset, before.offset + before.width) << before.name << " overlaps " << f.name;
    }
  }
}

TEST(DoorConfigLayout, FieldsInFileOrderLeavingOnlyTheUnreadBytes) {
  ExpectWellFormed(DoorConfigLayout(), kDoorConfigSize);
  EXPECT_EQ(DoorConfigLayout().size(), 35u);
  // Listing the gaps exactly catches a field that is dropped or made too narrow, which the order
  // check alone would let through. For example, the field at 217 is one byte wide and the next
  // starts at 220, so 218 to 219 stays free.
  EXPECT_EQ(Uncovered(DoorConfigLayout(), kDoorConfigSize),
            (std::vector<Span>{{218, 219}, {221, 259}, {400, 439}, {500, 637}}));

  ExpectWellFormed(ConferenceRecordLayout(), kConferenceRecordSize);
  EXPECT_EQ(ConferenceRecordLayout().size(), 23u);
  EXPECT_EQ(Uncovered(ConferenceRecordLayout(), kConferenceRecordSize),
            (std::vector<Span>{{356, 367}}));
}

TEST(DecodeDoorConfig, ReadsEveryFieldFromItsOffset) {
  FixedRecord r(kDoorConfigSize);
  // Each text field gets its own text, NUL and blank padded where it fits.
  auto text = [&](size_t offset, size_t width, std::string value) {
    std::string raw = value;
    // "ANN" in 15 bytes becomes the three letters, one NUL and eleven blanks. "01:00" fills its
    // five bytes exactly and gets no NUL, so decoding cannot depend on finding one.
    if (raw.size() < width) raw += '\0';
    raw.resize(width, ' ');
    r.SetRaw(offset, raw);
  };
  text(0, 35, "The Lark Nest");
  text(35, 31, "SYSOP NAME");
  text(66, 15, "ANN");
  text(81, 15, "LEE");
  r.SetInt16(96, 100);
  // A negative value shows that the field is read with its sign.
  r.SetInt16(98, -2);
  r.SetInt16(100, 2);
  text(102, 61, "Tag line");
  r.SetInt16(163, 12);
  text(165, 8, "NESTBBS");
  text(173, 3, "arj");
  text(176, 40, "C:\\NEWS.TXT");
  text(216, 1, "N");
  text(217, 1, "R");
  text(220, 1, "Y");
  text(260, 40, "C:\\LOG\\");
  text(300, 40, "C:\\DOOR\\");
  text(340, 15, "XFERFILE");
  text(355, 1, "U");
  text(356, 31, "Town");
  text(387, 12, "555-0100");
  text(399, 1, "[");
  text(440, 40, "C:\\TOSS.LOG");
  text(480, 5, "01:00");
  text(485, 5, "02:30");
  text(490, 1, "H");
  text(491, 1, "S");
  // Two blanks are the bytes 0x20 0x20, which read as a number give 0x2020, or 8224. Decoding
  // passes that on as it is and does not treat blanks as zero.
  r.SetRaw(492, "  ");
  text(494, 1, "O");
  text(495, 1, "M");
  text(496, 1, "F");
  r.SetInt16(497, 31000);
  text(499, 1, "A");
  text(638, 1, "N");

  DoorConfig c = DecodeDoorConfig(r);
  EXPECT_EQ(c.BbsName, "The Lark Nest");
  EXPECT_EQ(c.SysopMsgName, "SYSOP NAME");
  EXPECT_EQ(c.SysopFirstName, "ANN");
  EXPECT_EQ(c.SysopLastName, "LEE");
  EXPECT_EQ(c.SysopSecurity, 100);
  EXPECT_EQ(c.LocalSecurity, -2);
  EXPECT_EQ(c.LocalGraphics, 2);
  EXPECT_EQ(c.DefaultTagLine, "Tag line");
  EXPECT_EQ(c.ConferenceCount, 12);
  EXPECT_EQ(c.PacketId, "NESTBBS");
  EXPECT_EQ(c.DefaultArchiver, "arj");  // as stored; upper-cased at load
  EXPECT_EQ(c.NewsFile, "C:\\NEWS.TXT");
  EXPECT_EQ(c.NetworkKind, "N");
  EXPECT_EQ(c.CommMethod, "R");
  EXPECT_EQ(c.RipDetect, "Y");
  EXPECT_EQ(c.LogDir, "C:\\LOG\\");
  EXPECT_EQ(c.DoorFilesDir, "C:\\DOOR\\");
  EXPECT_EQ(c.XferEnvVar, "XFERFILE");
  EXPECT_EQ(c.UseCurrentDate, "U");
  EXPECT_EQ(c.BbsCity, "Town");
  EXPECT_EQ(c.BbsPhone, "555-0100");
  EXPECT_EQ(c.CodeLeadIn, "[");
  EXPECT_EQ(c.EchoTossLog, "C:\\TOSS.LOG");
  EXPECT_EQ(c.TimeLockStart, "01:00");
  EXPECT_EQ(c.TimeLockEnd, "02:30");
  EXPECT_EQ(c.HangupAllowed, "H");
  EXPECT_EQ(c.ShowUnavailable, "S");
  EXPECT_EQ(c.MaxMessages, 0x2020);  // two blanks kept raw
  EXPECT_EQ(c.HomeConfOptional, "O");
  EXPECT_EQ(c.OnlineMessaging, "M");
  EXPECT_EQ(c.NewFilesFormat, "F");
  EXPECT_EQ(c.MaxNewFiles, 31000);
  EXPECT_EQ(c.AllowRestorePrevious, "A");
  EXPECT_EQ(c.QwkExtensions, "N");
}

TEST(DecodeDoorConfig, MaxMessagesIsUnsignedRaw) {
  FixedRecord r(kDoorConfigSize);
  // Read as a signed 16-bit number these two bytes would give -1.
  r.SetUInt16(492, 0xFFFF);
  EXPECT_EQ(DecodeDoorConfig(r).MaxMessages, 0xFFFF);
  r.SetUInt16(492, 1000);
  EXPECT_EQ(DecodeDoorConfig(r).MaxMessages, 1000);
}

TEST(DecodeConferenceRecord, ReadsEveryFieldFromItsOffset) {
  FixedRecord r(kConferenceRecordSize);
  // Seven characters fill the seven-byte field, so the name must end at the field's width without
  // a terminator.
  r.SetText(0, 7, "{EMPTY}");
  r.SetByte(7, 0xC8);
  r.SetInt16(8, 5);
  r.SetInt16(10, -300);
  r.SetText(12, 60, "C:\\RBBS\\MAINU.DEF");
  // The path has 17 characters; the explicit length of 20 keeps the three NULs, which a plain C
  // string would lose.
  r.SetRaw(72, std::string("C:\\RBBS\\MAINM.DEF\0\0\0", 20));
  r.SetText(132, 1, "Y");
  r.SetText(133, 1, "S");
  r.SetInt16(134, 7);
  r.SetInt16(136, 9);
  // The two blanks at the end are there to be trimmed, the one in front to be kept.
  r.SetText(138, 61, " * Origin text  ");
  r.SetText(199, 1, "T");
  r.SetText(200, 1, "F");
  r.SetText(201, 1, "J");
  r.SetText(202, 60, "C:\\ALIAS.TXT");
  r.SetInt16(262, 1);
  r.SetInt16(264, 343);
  r.SetInt16(266, 70);
  r.SetText(268, 1, "M");
  r.SetText(269, 1, "O");
  r.SetText(270, 25, "LARK_ECHO");
  r.SetText(295, 1, "P");
  r.SetText(296, 60, "General talk");
  // The free bytes are filled so that a Description read past its 60 bytes would pick up an X.
  r.SetRaw(356, std::string(12, 'X'));

  ConferenceRecord c = DecodeConferenceRecord(r);
  EXPECT_EQ(c.Name, "{EMPTY}");
  EXPECT_EQ(c.MaxLinesCode, 0xC8);
  EXPECT_EQ(c.NetPoint, 5);
  EXPECT_EQ(c.NetFakeNet, -300);
  EXPECT_EQ(c.UserFile, "C:\\RBBS\\MAINU.DEF");
  EXPECT_EQ(c.MsgFile, "C:\\RBBS\\MAINM.DEF");  // NULs and blanks trimmed
  EXPECT_EQ(c.StripAnsi, "Y");
  EXPECT_EQ(c.SevenBitText, "S");
  EXPECT_EQ(c.ReadSecurity, 7);
  EXPECT_EQ(c.PostSecurity, 9);
  EXPECT_EQ(c.Origin, " * Origin text");  // leading blank kept
  EXPECT_EQ(c.FixTearLines, "T");
  EXPECT_EQ(c.BaseType, "F");
  EXPECT_EQ(c.JoinAllowed, "J");
  EXPECT_EQ(c.AliasFile, "C:\\ALIAS.TXT");
  EXPECT_EQ(c.NetZone, 1);
  EXPECT_EQ(c.NetNet, 343);
  EXPECT_EQ(c.NetNode, 70);
  EXPECT_EQ(c.NetmailArea, "M");
  EXPECT_EQ(c.AddOrigin, "O");
  EXPECT_EQ(c.EchoTag, "LARK_ECHO");
  EXPECT_EQ(c.PrivateAllowed, "P");
  EXPECT_EQ(c.Description, "General talk");
}

// The stored form puts every field back where it was read from; bytes no
// field covers are blank.
TEST(EncodeConferenceRecord, WritesEveryFieldAtItsOffset) {
  FixedRecord r(kConferenceRecordSize);
  // A letter in each byte leaves nothing for the decoder to trim, so every text field comes back
  // at full width and the two records can be compared whole.
  for (size_t i = 0; i < kConferenceRecordSize; ++i)
    r.SetByte(i, static_cast<uint8_t>('A' + i % 26));
  r.SetByte(7, 0xC8);
  r.SetInt16(134, -7);
  r.SetInt16(266, 32767);
  // The encoder leaves the free bytes blank, so the input must have blanks there too for the
  // comparison to hold.
  r.SetRaw(356, std::string(12, ' '));
  EXPECT_EQ(EncodeConferenceRecord(DecodeConferenceRecord(r)).bytes(), r.bytes());

  // The decoded struct has no place for these bytes, so whatever stood there is lost on the way
  // through and blanks come out.
  r.SetRaw(356, std::string(12, 'X'));
  EXPECT_EQ(EncodeConferenceRecord(DecodeConferenceRecord(r)).bytes().substr(356),
            std::string(12, ' '));
}

}  // namespace
}  // namespace lark
