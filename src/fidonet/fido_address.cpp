/*
 * Converts addresses between text and four 16-bit numbers. Parsing reports no error: bad input
 * shows only as zeros, which callers must test for.
 */
#include "fido_address.h"

#include <cctype>
#include <cstdio>

namespace lark {

namespace {

// The value of the leading digits; 0 when there are none.
int16_t LeadingNumber(std::string_view text) {
  int32_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // At most 655359 before the check below stops the loop, so the 32-bit value cannot overflow.
    value = value * 10 + (c - '0');
    if (value > 0xFFFF) break;  // far beyond any address; stop before overflow
  }
  return static_cast<int16_t>(value);
}

}  // namespace

FidoAddress ParseFidoAddress(std::string_view text) {
  const size_t colon = text.find(':');
  const size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon + 2) {
    return {};
  }
  FidoAddress a;
  a.zone = LeadingNumber(text.substr(0, colon));
  a.net = LeadingNumber(text.substr(colon + 1, slash - colon - 1));
  const size_t dot = text.find('.');
  // Only a dot after the slash starts a point: "1:234/5.6" gives node 5, point 6.
  if (dot != std::string_view::npos && dot > slash) {
    a.node = LeadingNumber(text.substr(slash + 1, dot - slash - 1));
    a.point = LeadingNumber(text.substr(dot + 1));
  } else {
    a.node = LeadingNumber(text.substr(slash + 1));
  }
  return a;
}

std::string ZoneNetNode(const FidoAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string FullAddress(const FidoAddress& a) {
  return ZoneNetNode(a) + "." + std::to_string(a.point);
}

std::string HexNetNode(const FidoAddress& a) {
  // Eight digits and the NUL. The unsigned casts keep a negative value to four digits: -1 prints
  // as FFFF, not FFFFFFFF.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%04X%04X", static_cast<uint16_t>(a.net),
                static_cast<uint16_t>(a.node));
  return hex;
}

}  // namespace lark
