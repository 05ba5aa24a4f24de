/*
 * Turns FidoNet address text into four 16-bit numbers and formats them back. Parsing finds the
 * separators first, reads each part through LeadingNumber, and gives up with the all-zero address
 * as soon as one part is unusable, so a partly filled result does not come back. The formatters
 * build on each other: FullAddress appends the point to what ZoneNetNode writes.
 */
#include "fido_address.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace lark {

namespace {

// The value of the leading digits (0 when there are none); -1 when it is
// more than an address field holds, so that it cannot wrap round to
// another node.
int32_t LeadingNumber(std::string_view text) {
  int32_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value is at most 32767 before the next multiplication and the
    // int32_t cannot overflow however long the digit run is.
    if (value > std::numeric_limits<int16_t>::max()) return -1;
  }
  return value;
}

}  // namespace

FidoAddress ParseFidoAddress(std::string_view text) {
  const size_t colon = text.find(':');
  const size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon + 2) {
    return {};
  }
  // In "1:234/56.7" the colon is at 1, the slash at 5 and the dot at 8, so the node is the two
  // characters from 6 and the point is "7". A dot before the slash does not start a point.
  const size_t dot = text.find('.');
  const bool has_point = dot != std::string_view::npos && dot > slash;
  const int32_t zone = LeadingNumber(text.substr(0, colon));
  const int32_t net = LeadingNumber(text.substr(colon + 1, slash - colon - 1));
  const int32_t node =
      LeadingNumber(has_point ? text.substr(slash + 1, dot - slash - 1) : text.substr(slash + 1));
  const int32_t point = has_point ? LeadingNumber(text.substr(dot + 1)) : 0;
  if (zone < 0 || net < 0 || node < 0 || point < 0) return {};
  return {static_cast<int16_t>(zone), static_cast<int16_t>(net), static_cast<int16_t>(node),
          static_cast<int16_t>(point)};
}

std::string ZoneNetNode(const FidoAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string FullAddress(const FidoAddress& a) {
  return ZoneNetNode(a) + "." + std::to_string(a.point);
}

std::string HexNetNode(const FidoAddress& a) {
  // Eight digits and the NUL. The unsigned casts below keep a negative field to four digits; net
  // 234 and node 56 give "00EA0038".
  char hex[9];
  std::snprintf(hex, sizeof hex, "%04X%04X", static_cast<uint16_t>(a.net),
                static_cast<uint16_t>(a.node));
  return hex;
}

}  // namespace lark
