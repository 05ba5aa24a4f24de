#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lark {

// A FidoNet address; point 0 means no point.
struct FidoAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;
  bool operator==(const FidoAddress&) const = default;
};

// "zone:net/node[.point]"; all four values 0 when the text is empty or
// malformed (no ":", or the "/" not at least two characters after it) or
// when a value is more than its field holds (above 32767).  Each value is the
// number of its leading digits, 0 when there are none.
FidoAddress ParseFidoAddress(std::string_view text);

// "zone:net/node" and "zone:net/node.point" (the point always written).
std::string ZoneNetNode(const FidoAddress& a);
std::string FullAddress(const FidoAddress& a);

// The net and node as eight upper-case hexadecimal digits, net first, the
// 16-bit values taken unsigned: the name of the node's outbound files.
std::string HexNetNode(const FidoAddress& a);

}  // namespace lark
