/*
 * Replaces the display codes in a line of text, a lead-in character plus two more, with their
 * values for the current call. ExpandDisplayCodes scans the line once and passes the two
 * characters to CodeValue, which tries the colour table first, then the session, configuration and
 * clock, and last the caller's user record, fetched through a hook. A code without a value expands
 * to nothing.
 */
#include <map>

#include "platform/fixed_record.h"
#include "platform/mbf.h"
#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"

namespace lark {

namespace {

// Colour codes expand only in graphics modes 2 and 3.
const std::map<std::string, std::string>& ColourCodes() {
  // Built once, on the first call, and shared by later ones.
  static const std::map<std::string, std::string> codes = {
      {"C0", "\x1b[0m"},
      {"C1", ColourSequence(Colour::kGreen)},
      {"C2", ColourSequence(Colour::kBrown)},
      {"C3", ColourSequence(Colour::kMagenta)},
      {"C4", ColourSequence(Colour::kCyan)},
      {"C5", ColourSequence(Colour::kRed)},
      {"C6", ColourSequence(Colour::kBlue)},
      {"C7", ColourSequence(Colour::kGrey)},
      {"C8", "\x1b[1;37;44m"},
      {"C9", ColourSequence(Colour::kBrightBlue)},
      {"CA", ColourSequence(Colour::kBrightGreen)},
      {"CB", ColourSequence(Colour::kBrightCyan)},
      {"CC", ColourSequence(Colour::kBrightRed)},
      {"CD", ColourSequence(Colour::kBrightMagenta)},
      {"CE", ColourSequence(Colour::kYellow)},
      {"CF", ColourSequence(Colour::kWhite)},
      {"CG", "\x1b[0;30m"},
      {"G0", "\x1b[40m"},
      {"G1", "\x1b[44m"},
      {"G2", "\x1b[42m"},
      {"G3", "\x1b[46m"},
      {"G4", "\x1b[41m"},
      {"G5", "\x1b[45m"},
      {"G6", "\x1b[43m"},
      {"G7", "\x1b[47m"},
  };
  return codes;
}

// A field of the caller's RBBS-PC user record of the current conference.
std::string UserRecordBytes(size_t offset, size_t width) {
  // An unset hook leaves the record empty, and a record too short for the field yields zero bytes,
  // so the result is always width bytes long. UL, two bytes at 124, needs a record of at least
  // 126.
  std::string record;
  if (Door().hooks.current_rbbs_user_record) record = Door().hooks.current_rbbs_user_record();
  if (record.size() < offset + width) return std::string(width, '\0');
  return record.substr(offset, width);
}

std::string UserRecordInt16(size_t offset) {
  return std::to_string(FixedRecord(2, UserRecordBytes(offset, 2)).Int16(0));
}

std::string CodeValue(const std::string& code) {
  const DoorSession& s = Session();
  const DoorConfig& c = Config();
  auto colour = ColourCodes().find(code);
  if (colour != ColourCodes().end()) {
    // Below mode 2 the code is still removed from the line, so neither an escape sequence nor the
    // raw code shows.
    return s.GraphicsMode >= kGraphicsAnsi ? colour->second : std::string();
  }
  LocalDateTime now = TheClock().Now();
  if (code == "BN") return TrimRight(c.BbsName);
  if (code == "CT") return s.City;
  if (code == "FN") return s.FirstName;
  if (code == "LN") return s.LastName;
  if (code == "FS") return ProperCase(c.SysopFirstName);
  if (code == "LS") return ProperCase(c.SysopLastName);
  if (code == "SL") return std::to_string(s.Security);
  if (code == "ND") return s.NodeId.empty() ? "0" : s.NodeId;
  if (code == "DT") return DateText(now);
  if (code == "TM") return TimeText(now);
  if (code == "TR") {
    // s refers to the live session, so the TimeLeft read below is the one after this update.
    UpdateTimeLeft();
    return s.TimeLeft.empty() ? "0" : s.TimeLeft;
  }
  if (code == "FI") return "Unknown";
  if (code == "TE" || code == "RP" || code == "RR") return "(Unavailable)";
  if (code == "DL") return UserRecordInt16(122);
  if (code == "UL") return UserRecordInt16(124);
  if (code == "DD") return MbfToText(UserRecordBytes(89, 4));
  if (code == "BD") return MbfToText(UserRecordBytes(93, 4));
  if (code == "DB") return MbfToText(UserRecordBytes(97, 4));
  if (code == "UB") return MbfToText(UserRecordBytes(101, 4));
  return {};  // NS, PB, TN, TY and unknown codes expand to nothing
}

}  // namespace

std::string ExpandDisplayCodes(std::string_view line) {
  if (line.size() <= 2) return std::string(line);
  const char lead_in = Config().CodeLeadIn.empty() ? '{' : Config().CodeLeadIn[0];
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    // Two characters must follow the lead-in; a line ending in "{F" keeps both as text. In "Hi
    // {FN!" i is 3 and 5 < 7, so FN is looked up and i moves to 6, the "!".
    if (line[i] == lead_in && i + 2 < line.size()) {
      // The value is not scanned again, so a lead-in inside a name stays text.
      out += CodeValue(std::string(line.substr(i + 1, 2)));
      i += 3;
    } else {
      out += line[i++];
    }
  }
  return out;
}

}  // namespace lark
