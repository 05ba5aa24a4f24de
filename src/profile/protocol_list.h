#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace lark {

// Items in one protocol definition.
inline constexpr int kProtocolItems = 13;

// One protocol definition of the sysop's protocol file (.PRO): 13 items in a
// comma-separated file.  Items 6, 7 and 10 are not used.
struct ProtocolEntry {
  std::string Name;            // 1: shown; its first character is the letter
  int MinSecurity = 0;         // 2: offered from this security on
  std::string Kind;            // 3: beginning with "I": never offered
  std::string DataFormat;      // 4: containing "8": the caller's data bits must equal it
  std::string Connection;      // 5: containing "R": needs an error-correcting link
  std::string Flags;           // 8: containing "F": the result is not checked
  std::string Efficiency;      // 9: w.ff
  std::string LogCheck;        // 11: n=CODE
  std::string SendCommand;     // 12
  std::string ReceiveCommand;  // 13
  // How many items the file held for this entry; only the last entry of a
  // file that ends early has fewer than kProtocolItems.
  int ItemCount = 0;
};

// The selection letter: the first character of the name, upper-cased; 0 for
// an empty name.
char ProtocolLetter(const ProtocolEntry& entry);
// The name as shown: CR and LF become blanks.
std::string ProtocolShownName(const ProtocolEntry& entry);

// Reads the file's items in the manner of BASIC's INPUT #: blanks and line
// ends before an item are skipped; an item in double quotes runs to the
// closing quote (commas and line ends included) and anything after it up to
// the next comma or line end is dropped; an unquoted item ends at a comma or
// a line end and loses its trailing blanks; a number ends also at a blank.
// A Ctrl-Z ends the text.
class ProtocolItemReader {
 public:
  explicit ProtocolItemReader(std::string_view text);

  // The next item; false when the text holds no more.
  bool NextText(std::string* item);
  bool NextNumber(int* value);

 private:
  bool Next(bool number, std::string* item);
  void SkipSeparator();

  std::string_view text_;
  size_t pos_ = 0;
};

// Every entry of the protocol file text, in order; the last one may be cut
// short (ItemCount below kProtocolItems).
std::vector<ProtocolEntry> ParseProtocolFile(std::string_view text);

// Reads the protocol file; false when it is missing or unreadable.
bool ReadProtocolFile(Env* env, std::string_view dos_path, std::vector<ProtocolEntry>* entries);

}  // namespace lark
