/*
 * Converts a configuration between its stored bytes and an editable text form. CompileConfigText
 * passes each line to ParseLine, which opens a section or has SetKey store a value in that
 * section's record; Assemble then makes the checks that span sections and joins the records.
 * DumpConfig goes the other way, checking sizes before AppendRecord prints each record. Both
 * directions work from the same layout tables, so field names and offsets agree. Compiling stops
 * at the first error, which is reported with its file name and line.
 */
#include "session/config_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/fixed_record.h"
#include "platform/text.h"
#include "session/door_config.h"

namespace lark {
namespace {

// Copied to the top of each dump. Its lines start with a semicolon so that ParseLine skips them
// when the dump is compiled, and its rules must be kept in step with the parsing code below.
constexpr std::string_view kHeaderComment =
    "; LKSP.CFG in text form: \"larkcfg dump\" writes it, \"larkcfg compile\" "
    "reads it.\n"
    ";\n"
    "; [door] holds the fields of the configuration head, [conference N] the\n"
    "; fields of conference N; keys are the field names, one \"Key = value\" a "
    "line.\n"
    "; Lines starting with ; or # are comments; blank lines are ignored.\n"
    "; ConferenceCount may be left out: it is always the number of "
    "[conference N]\n"
    "; sections, which run from 1 without gaps; when given it must match.\n"
    "; Text is CP437 bytes, taken as written with the blanks around it "
    "removed.\n"
    "; Double quotes keep leading blanks; inside them \\\" is a quote, \\\\ a "
    "backslash\n"
    "; and \\xHH any byte (control bytes can only be written that way).\n"
    "; Numbers are decimal, -32768 to 32767; MaxLinesCode is a byte, 0 to "
    "255.\n"
    "; MaxMessages = blank stores two blanks (the door then uses 1000); the "
    "number\n"
    "; 8224 is refused because it would be stored as those same two blanks.\n"
    "; ReservedNNN holds, in hex, the bytes from offset NNN that the door does "
    "not\n"
    "; read; it is written only when they are not all blanks, and they are "
    "blanks\n"
    "; when it is left out. TrailingBytes holds bytes stored after the last\n"
    "; conference record.\n"
    "; A key left out stores blanks; 16-bit numbers other than MaxMessages "
    "store 0.\n";

constexpr std::string_view kDoorSection = "door";
constexpr std::string_view kConferenceSection = "conference";
constexpr std::string_view kReservedPrefix = "Reserved";
constexpr std::string_view kTrailingKey = "TrailingBytes";
constexpr std::string_view kCountKey = "ConferenceCount";
constexpr std::string_view kMaxMessagesKey = "MaxMessages";
constexpr std::string_view kBlankWord = "blank";
// Two blanks read as one 16-bit number: 0x2020 is 8224.
constexpr uint16_t kTwoBlanks = 0x2020;
// Assemble and DumpConfig use this offset directly without a lookup, so it must agree with the
// place of ConferenceCount in the layout table.
constexpr size_t kCountOffset = 163;

struct ByteRange {
  size_t offset;
  size_t width;
};

// A kind of record: its fields and the bytes between them the door ignores.
struct RecordShape {
  const std::vector<FieldLayout>* fields;
  size_t size;
  std::vector<ByteRange> reserved;
};

// Marks the bytes that fields cover, then collects the unmarked runs in rising order. In a 10-byte
// record with fields on bytes 0-3 and 6-7 the runs are {4, 2} and {8, 2}. A field must end within
// `size`, since the marking is not bounds-checked.
std::vector<ByteRange> UnusedRanges(const std::vector<FieldLayout>& fields, size_t size) {
  std::vector<bool> used(size, false);
  for (const FieldLayout& f : fields) {
    for (size_t i = f.offset; i < f.offset + f.width; ++i) used[i] = true;
  }
  std::vector<ByteRange> ranges;
  for (size_t i = 0; i < size;) {
    if (used[i]) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < size && !used[i]) ++i;
    ranges.push_back({start, i - start});
  }
  return ranges;
}

const RecordShape& HeadShape() {
  // Built once and kept at one address: sections hold a pointer to it, and SetKey compares that
  // pointer to tell the head from a conference.
  static const RecordShape shape{&DoorConfigLayout(), kDoorConfigSize,
                                 UnusedRanges(DoorConfigLayout(), kDoorConfigSize)};
  return shape;
}

const RecordShape& ConferenceShape() {
  static const RecordShape shape{&ConferenceRecordLayout(), kConferenceRecordSize,
                                 UnusedRanges(ConferenceRecordLayout(), kConferenceRecordSize)};
  return shape;
}

// A range at offset 200 is named Reserved200. The name does not tell the width, so SetKey checks
// that separately.
std::string ReservedKey(const ByteRange& range) {
  return std::string(kReservedPrefix) + std::to_string(range.offset);
}

const FieldLayout* FindField(const RecordShape& shape, std::string_view key) {
  for (const FieldLayout& f : *shape.fields) {
    // The match is exact, including upper and lower case.
    if (key == f.name) return &f;
  }
  return nullptr;
}

const ByteRange* FindReserved(const RecordShape& shape, std::string_view key) {
  for (const ByteRange& r : shape.reserved) {
    if (key == ReservedKey(r)) return &r;
  }
  return nullptr;
}

// The unsigned parameter matters: as signed values, bytes from 0x80 up would be negative and CP437
// letters would count as control bytes.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string HexByte(unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[c >> 4], kDigits[c & 0x0F]};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Removes blanks and tabs only and returns a view into `s`, so the text behind it must outlive the
// result. A text of nothing but blanks gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

// ---- Values, text form to bytes ----

std::string ControlByteReason(unsigned char c) {
  return "control byte 0x" + HexByte(c) + " in value; write it as \\x" + HexByte(c) +
         " inside double quotes";
}

// The caller has already seen the opening quote. Bytes are appended as they are decoded, so a
// failure can leave part of the value in `out`; ParseText passes a local string and drops it then.
bool ParseQuoted(std::string_view value, std::string* out, std::string* reason) {
  // The length test catches a lone quote, which would otherwise serve as both the opening and the
  // closing one.
  if (value.size() < 2 || value.back() != '"') {
    *reason = "quoted value has no closing quote";
    return false;
  }
  std::string_view inner = value.substr(1, value.size() - 2);
  for (size_t i = 0; i < inner.size(); ++i) {
    unsigned char c = inner[i];
    if (IsControl(c)) {
      *reason = ControlByteReason(c);
      return false;
    }
    if (c == '"') {
      *reason = "quote inside a quoted value; write it as \\\"";
      return false;
    }
    if (c != '\\') {
      out->push_back(static_cast<char>(c));
      continue;
    }
    // Reached when the last quote was itself escaped: it was cut off as the closing quote and left
    // its backslash behind.
    if (i + 1 >= inner.size()) {
      *reason = "backslash at the end of a quoted value; write it as \\\\";
      return false;
    }
    char next = inner[++i];
    if (next == '\\' || next == '"') {
      out->push_back(next);
    } else if (next == 'x' && i + 2 < inner.size() && HexDigit(inner[i + 1]) >= 0 &&
               HexDigit(inner[i + 2]) >= 0) {
      // `i` stands on the x, so the digits are the next two bytes: \x1B gives 1 * 16 + 11 = 27.
      out->push_back(static_cast<char>(HexDigit(inner[i + 1]) * 16 + HexDigit(inner[i + 2])));
      i += 2;
    } else {
      *reason = std::string("bad escape \\") + next + " (use \\\\, \\\" or \\x and two hex digits)";
      return false;
    }
  }
  return true;
}

bool ParseText(std::string_view value, size_t width, std::string* out, std::string* reason) {
  std::string text;
  // Quotes have a meaning only at the start. Any other value is taken byte for byte, so a
  // backslash in a plain path needs no doubling.
  if (!value.empty() && value.front() == '"') {
    if (!ParseQuoted(value, &text, reason)) return false;
  } else {
    for (unsigned char c : value) {
      if (IsControl(c)) {
        *reason = ControlByteReason(c);
        return false;
      }
    }
    text = value;
  }
  // Measured after the escapes are decoded, so \x1B counts as one byte of the field and not four.
  if (text.size() > width) {
    *reason = "value is " + std::to_string(text.size()) + " bytes long; the field holds " +
              std::to_string(width);
    return false;
  }
  *out = std::move(text);
  return true;
}

bool ParseInteger(std::string_view value, int64_t low, int64_t high, int64_t* out,
                  std::string* reason) {
  std::string_view digits = value;
  // from_chars accepts a minus sign but no plus, so one plus is taken off first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text must be used up, so "12abc" fails, and a number too big for 64 bits fails
  // through `ec`. The last test refuses "+-5", which would pass once its plus is gone. Testing for
  // empty digits first keeps front() from being called on an empty view.
  bool whole = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
               !(value.front() == '+' && digits.front() == '-');
  if (!whole || number < low || number > high) {
    *reason = "bad number \"" + std::string(value) + "\" (expected " + std::to_string(low) +
              " to " + std::to_string(high) + ")";
    return false;
  }
  *out = number;
  return true;
}

bool ParseHex(std::string_view value, std::string* out, std::string* reason) {
  std::string bytes;
  // -1 means that the next digit starts a new byte; otherwise this holds the upper half of the
  // current one.
  int high = -1;
  for (char c : value) {
    // Blanks may stand anywhere, so "0D0A", "0D 0A" and "0 D0A" all give the same two bytes. An
    // empty value gives no bytes and is accepted here.
    if (c == ' ' || c == '\t') continue;
    int digit = HexDigit(c);
    if (digit < 0) {
      *reason = std::string("bad hex digit '") + c + "'";
      return false;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) {
    *reason = "odd number of hex digits";
    return false;
  }
  *out = std::move(bytes);
  return true;
}

// Stores one "field = value" into the record.
bool SetField(const FieldLayout& f, std::string_view value, FixedRecord* record,
              std::string* reason) {
  switch (f.kind) {
    case FieldKind::kText: {
      std::string text;
      if (!ParseText(value, f.width, &text, reason)) return false;
      record->SetText(f.offset, f.width, text);
      return true;
    }
    case FieldKind::kByte: {
      int64_t number;
      if (!ParseInteger(value, 0, 255, &number, reason)) return false;
      record->SetByte(f.offset, static_cast<uint8_t>(number));
      return true;
    }
    case FieldKind::kInt16: {
      // MaxMessages is the one number that may also be a word. FieldText writes that word for the
      // same two bytes, so the two must change together.
      bool max_messages = f.name == kMaxMessagesKey;
      if (max_messages && value == kBlankWord) {
        record->SetUInt16(f.offset, kTwoBlanks);
        return true;
      }
      int64_t number;
      if (!ParseInteger(value, INT16_MIN, INT16_MAX, &number, reason)) {
        return false;
      }
      if (max_messages && number == kTwoBlanks) {
        *reason =
            "MaxMessages 8224 is stored as two blanks, which the door "
            "reads as 1000; write \"blank\" for that";
        return false;
      }
      record->SetInt16(f.offset, static_cast<int16_t>(number));
      return true;
    }
  }
  return false;
}

// A record as left when its keys are not given.
FixedRecord DefaultRecord(const RecordShape& shape) {
  // Blanks are the starting content, and in a 16-bit field they would read as 8224. Those fields
  // are therefore set to 0, except MaxMessages, where two blanks carry a meaning of their own.
  FixedRecord record(shape.size);
  for (const FieldLayout& f : *shape.fields) {
    if (f.kind == FieldKind::kInt16 && f.name != kMaxMessagesKey) {
      record.SetInt16(f.offset, 0);
    }
  }
  return record;
}

// ---- The compiler ----

struct SectionInput {
  const RecordShape* shape;
  int header_line;
  FixedRecord record;
  // The line where each key was first set, for the duplicate message. std::less<> lets SetKey
  // search with a string_view without building a string.
  std::map<std::string, int, std::less<>> key_lines;
};

// What one compile run gathers while going through the lines. `door` stays empty until its section
// is met, which is how Assemble notices that it is missing.
struct CompileState {
  std::string_view file_name;
  int line = 0;
  std::string error;
  std::optional<SectionInput> door;
  // Ordered by number, which gives Assemble the highest number and the order of the records
  // whatever the order of the sections in the text.
  std::map<int, SectionInput> conferences;
  // Points into `door` or into a map node. Map nodes do not move when others are added, so it
  // stays valid; a copied state would still point into the old one.
  SectionInput* current = nullptr;
  int count_line = 0;  // 0: ConferenceCount not given
  int64_t count_given = 0;
  std::string trailer;
};

// Returns false in every case, so a parsing step can record its message and give up in one return
// statement.
bool Fail(CompileState* state, int line, const std::string& reason) {
  state->error = std::string(state->file_name) + ":" + std::to_string(line) + ": " + reason;
  return false;
}

std::string FirstAt(int line) { return " (first at line " + std::to_string(line) + ")"; }

// "[door]" or "[conference N]".
bool StartSection(CompileState* state, std::string_view header) {
  // ParseLine has checked both brackets, so the header has at least two bytes and the subtraction
  // cannot wrap below zero.
  std::string_view name = TrimBlanks(header.substr(1, header.size() - 2));
  std::string shown = "[" + std::string(name) + "]";
  if (name == kDoorSection) {
    if (state->door) {
      return Fail(state, state->line,
                  "duplicate section [door]" + FirstAt(state->door->header_line));
    }
    state->door.emplace(SectionInput{&HeadShape(), state->line, DefaultRecord(HeadShape()), {}});
    state->current = &*state->door;
    return true;
  }
  std::string_view number;
  // substr shortens the length to what is there, so a short name compares as different and does
  // not throw.
  if (name.substr(0, kConferenceSection.size()) == kConferenceSection) {
    // The blank before the number is optional: "[conference3]" and "[conference 3]" are the same
    // section.
    number = TrimBlanks(name.substr(kConferenceSection.size()));
  }
  // Digits are checked separately because ParseInteger would let "+3" through. Leading zeros pass,
  // so "03" is conference 3 and the duplicate check below goes by value.
  bool all_digits =
      !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
  int64_t n = 0;
  std::string ignored;
  if (!all_digits || !ParseInteger(number, 1, INT16_MAX, &n, &ignored)) {
    return Fail(
        state, state->line,
        "unknown section " + shown + " (expected [door] or [conference N], N from 1 to 32767)");
  }
  int conference = static_cast<int>(n);
  auto found = state->conferences.find(conference);
  if (found != state->conferences.end()) {
    return Fail(state, state->line,
                "duplicate section [conference " + std::to_string(conference) + "]" +
                    FirstAt(found->second.header_line));
  }
  // The record starts with its defaults, so a section without any keys is still complete.
  auto [it, inserted] = state->conferences.emplace(
      conference,
      SectionInput{&ConferenceShape(), state->line, DefaultRecord(ConferenceShape()), {}});
  state->current = &it->second;
  return true;
}

bool SetKey(CompileState* state, std::string_view key, std::string_view value) {
  SectionInput* section = state->current;
  if (section == nullptr) {
    return Fail(state, state->line, "\"" + std::string(key) + "\" comes before any section");
  }
  auto seen = section->key_lines.find(key);
  if (seen != section->key_lines.end()) {
    return Fail(state, state->line, "duplicate key " + std::string(key) + FirstAt(seen->second));
  }
  // Noted before the value is looked at, so the key counts as given whatever its value; a bad
  // value ends the compile anyway.
  section->key_lines.emplace(std::string(key), state->line);

  bool head = section->shape == &HeadShape();
  std::string reason;
  bool ok;
  if (const FieldLayout* f = FindField(*section->shape, key)) {
    if (head && key == kCountKey) {
      // Not stored as given: the sections decide the count (checked later).
      state->count_line = state->line;
      // Only range-checked here, because sections that follow can still raise the real count.
      ok = ParseInteger(value, INT16_MIN, INT16_MAX, &state->count_given, &reason);
    } else {
      ok = SetField(*f, value, &section->record, &reason);
      // The id is used to build a file name, PacketId + ".REP", so it must be a plain name. It is
      // read back from the record, so the test sees the value as stored.
      if (ok && head && key == "PacketId") {
        ok = PacketIdIsPlainName(Trim(section->record.Raw(f->offset, f->width)), &reason);
      }
    }
  } else if (const ByteRange* r = FindReserved(*section->shape, key)) {
    std::string bytes;
    ok = ParseHex(value, &bytes, &reason);
    // Raw bytes are not padded as a short text would be; the value has to fill the range exactly.
    if (ok && bytes.size() != r->width) {
      reason = std::string(key) + " needs " + std::to_string(r->width) + " bytes, the value has " +
               std::to_string(bytes.size());
      ok = false;
    }
    if (ok) section->record.SetRaw(r->offset, bytes);
  } else if (head && key == kTrailingKey) {
    // Any number of bytes will do; they are held apart from the head record and added after the
    // last conference.
    ok = ParseHex(value, &state->trailer, &reason);
  } else {
    return Fail(state, state->line,
                "unknown key \"" + std::string(key) + "\" in [" +
                    (head ? std::string(kDoorSection) : std::string(kConferenceSection) + " N") +
                    "]");
  }
  if (!ok) return Fail(state, state->line, std::string(key) + ": " + reason);
  return true;
}

bool ParseLine(CompileState* state, std::string_view raw) {
  std::string_view line = TrimBlanks(raw);
  // A semicolon or # counts as a comment only at the start of a line. After a value it is part of
  // that value.
  if (line.empty() || line.front() == ';' || line.front() == '#') return true;
  if (line.front() == '[') {
    if (line.back() != ']') {
      return Fail(state, state->line, "section header has no closing ]");
    }
    return StartSection(state, line);
  }
  // The first equals sign divides the line, so "A = B=C" gives the key A and the value "B=C".
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return Fail(state, state->line, "expected \"Key = value\"");
  }
  std::string_view key = TrimBlanks(line.substr(0, equals));
  if (key.empty()) return Fail(state, state->line, "no key before \"=\"");
  return SetKey(state, key, TrimBlanks(line.substr(equals + 1)));
}

// The checks that need the whole file, then the file's bytes.
bool Assemble(CompileState* state, std::string* out) {
  if (!state->door) {
    return Fail(state, std::max(state->line, 1), "no [door] section");
  }
  // The highest number stands for the count, and the loop then proves that there are no gaps. With
  // sections 1, 2 and 4 the count is 4, 3 is found missing, and the error points at the header of
  // section 4.
  int count = state->conferences.empty() ? 0 : state->conferences.rbegin()->first;
  for (int n = 1; n <= count; ++n) {
    if (!state->conferences.count(n)) {
      return Fail(state, state->conferences.rbegin()->second.header_line,
                  "[conference " + std::to_string(n) +
                      "] is missing; conference sections run from 1 to " + std::to_string(count) +
                      " without gaps");
    }
  }
  // A count line of 0 means that the key was not given, and then there is nothing to compare.
  if (state->count_line != 0 && state->count_given != count) {
    return Fail(state, state->count_line,
                "ConferenceCount is " + std::to_string(state->count_given) + " but the file has " +
                    std::to_string(count) + " conference sections");
  }
  FixedRecord& head = state->door->record;
  // Written from the sections even when a count was given, so the head agrees with the records
  // that follow. Section numbers stop at 32767, so the cast loses nothing.
  head.SetInt16(kCountOffset, static_cast<int16_t>(count));
  std::string bytes = head.bytes();
  for (const auto& [n, section] : state->conferences) {
    bytes += section.record.bytes();
  }
  bytes += state->trailer;
  *out = std::move(bytes);
  return true;
}

// ---- Values, bytes to text form ----

std::string QuoteIfNeeded(std::string_view text) {
  // A leading blank would be trimmed away when read back, and a leading quote would be taken as
  // the start of a quoted value. Trailing blanks need no care, as FieldText has already removed
  // them.
  bool needs_quotes = !text.empty() && (text.front() == ' ' || text.front() == '"');
  for (unsigned char c : text) needs_quotes = needs_quotes || IsControl(c);
  if (!needs_quotes) return std::string(text);
  std::string quoted = "\"";
  for (unsigned char c : text) {
    // Escaping happens only once quotes are in use. A plain value keeps its backslashes single,
    // just as ParseText reads it.
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (IsControl(c)) {
      quoted += "\\x" + HexByte(c);
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

std::string HexText(std::string_view bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += HexByte(c);
  return hex;
}

// The stored value of a field in the text form; compiling it gives the same
// bytes back (trailing blanks are padding, other bytes are kept as escapes).
std::string FieldText(const FieldLayout& f, const FixedRecord& record) {
  switch (f.kind) {
    case FieldKind::kText: {
      std::string raw = record.Raw(f.offset, f.width);
      // In a field of all blanks nothing is found, and npos + 1 wraps to 0, so the whole text is
      // erased.
      raw.erase(raw.find_last_not_of(' ') + 1);
      return QuoteIfNeeded(raw);
    }
    case FieldKind::kByte: return std::to_string(record.Byte(f.offset));
    case FieldKind::kInt16:
      // Must come before the plain number, because SetField refuses 8224 and such a dump could not
      // be compiled again.
      if (f.name == kMaxMessagesKey && record.UInt16(f.offset) == kTwoBlanks) {
        return std::string(kBlankWord);
      }
      return std::to_string(record.Int16(f.offset));
  }
  return {};
}

void AppendKey(std::string* out, std::string_view key, std::string_view value) {
  constexpr size_t kKeyColumn = 21;  // longest key name plus one
  *out += key;
  // Lines up the equals signs: an 8-letter key gets 21 - 8 = 13 blanks, and a key of 21 letters or
  // more still gets one. An empty value leaves a bare "=" with no blank after it.
  out->append(key.size() < kKeyColumn ? kKeyColumn - key.size() : 1, ' ');
  *out += value.empty() ? "=" : "= ";
  *out += value;
  *out += '\n';
}

// The keys of one record in file order, reserved ranges among the fields.
void AppendRecord(std::string* out, const RecordShape& shape, const FixedRecord& record) {
  // Shared by the calls of the lambda below, each going on where the last one stopped. This works
  // because both the ranges and the fields are taken in rising offset order.
  auto reserved = shape.reserved.begin();
  auto append_reserved_before = [&](size_t offset) {
    for (; reserved != shape.reserved.end() && reserved->offset < offset; ++reserved) {
      std::string bytes = record.Raw(reserved->offset, reserved->width);
      // A range of blanks is left out, since a compiled record has blanks there by default.
      if (bytes.find_first_not_of(' ') != std::string::npos) {
        AppendKey(out, ReservedKey(*reserved), HexText(bytes));
      }
    }
  };
  for (const FieldLayout& f : *shape.fields) {
    append_reserved_before(f.offset);
    AppendKey(out, f.name, FieldText(f, record));
  }
  // Prints the ranges that lie behind the last field.
  append_reserved_before(shape.size);
}

}  // namespace

// Returns 0 and fills `cfg_bytes`, or returns kConfigRefused and fills `error`. The output is not
// touched on a refusal, because Assemble assigns it only after its checks have passed.
int CompileConfigText(std::string_view text, std::string_view file_name, std::string* cfg_bytes,
                      std::string* error) {
  CompileState state;
  state.file_name = file_name;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; `start` then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Accepts CR LF line ends. A carriage return left in place would be refused as a control byte
    // in a text value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++state.line;
    if (!ParseLine(&state, line)) {
      *error = state.error;
      return kConfigRefused;
    }
    start = end + 1;
  }
  if (!Assemble(&state, cfg_bytes)) {
    *error = state.error;
    return kConfigRefused;
  }
  return 0;
}

std::string DumpConfig(std::string_view cfg_bytes, int* error, std::string* message) {
  // Sets both outputs and gives back an empty text, so each failed check is a single return.
  auto refuse = [&](int code, std::string reason) {
    *error = code;
    *message = std::move(reason);
    return std::string();
  };
  // Has to come first, since the conference count is read from inside the head.
  if (cfg_bytes.size() < kDoorConfigSize) {
    return refuse(kReadPastEnd, "the file is " + std::to_string(cfg_bytes.size()) +
                                    " bytes long, shorter than the 640-byte head");
  }
  FixedRecord head(kDoorConfigSize, cfg_bytes);
  int count = head.Int16(kCountOffset);
  // A negative count has to be stopped before the conversion to size_t, which would turn it into a
  // huge size.
  if (count < 0) {
    return refuse(kConfigRefused, "ConferenceCount is " + std::to_string(count));
  }
  // Two conferences end at 640 + 2 * 368 = 1376. A file of 1200 bytes is then too short and is
  // reported as holding (1200 - 640) / 368 = 1 whole record.
  size_t records_end = kDoorConfigSize + size_t(count) * kConferenceRecordSize;
  if (cfg_bytes.size() < records_end) {
    size_t whole = (cfg_bytes.size() - kDoorConfigSize) / kConferenceRecordSize;
    return refuse(kReadPastEnd, "ConferenceCount is " + std::to_string(count) +
                                    " but the file holds only " + std::to_string(whole) +
                                    " whole conference records");
  }

  std::string text(kHeaderComment);
  text += "\n[door]\n";
  AppendRecord(&text, HeadShape(), head);
  // Written before the conference sections although the bytes lie behind them, because SetKey
  // accepts this key only under [door].
  if (cfg_bytes.size() > records_end) {
    AppendKey(&text, kTrailingKey, HexText(cfg_bytes.substr(records_end)));
  }
  for (int n = 1; n <= count; ++n) {
    size_t offset = kDoorConfigSize + size_t(n - 1) * kConferenceRecordSize;
    FixedRecord record(kConferenceRecordSize, cfg_bytes.substr(offset));
    text += "\n[conference " + std::to_string(n) + "]\n";
    AppendRecord(&text, ConferenceShape(), record);
  }
  *error = 0;
  message->clear();
  return text;
}

}  // namespace lark
