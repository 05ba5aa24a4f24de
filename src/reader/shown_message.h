#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The message on screen, also what a reply to it starts from.
namespace lark {

struct ShownMessage {
  std::string To;    // the addressee, " et al" added for several headers
  std::string From;  // the author
  std::string Subject;
  char Status = ' ';  // '*' private
  int ConfNumber = 0;
  int32_t MsgNumber = 0;  // message number, or *.MSG file number
  // The FidoNet addresses and attribute of a *.MSG message; 0 otherwise.
  int16_t OrigZone = 0, OrigNet = 0, OrigNode = 0, OrigPoint = 0;
  int16_t DestZone = 0, DestNet = 0, DestNode = 0, DestPoint = 0;
  int16_t Attribute = 0;
  std::string Sent;      // date and time sent
  std::string Received;  // "mm-dd-yy hh:mm", "NO", or blank for *.MSG
};

// The text lines of a shown message (at most 99).
using MessageLines = std::vector<std::string>;
inline constexpr size_t kMaxMessageLines = 99;

}  // namespace lark
