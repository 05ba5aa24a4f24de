#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fidonet/fido_address.h"

// The sysop's netmail side files: the outbound directory of each zone (.OB)
// and the door's own addresses (.AKA).
namespace lark {

enum class OutboundLookup { kFound, kNoList, kZoneNotListed };

// Reads the zone / path pairs of the list in turn until `zone` is found;
// the path loses a trailing "\".
OutboundLookup FindOutboundDir(std::string_view list_path, int16_t zone, std::string* dir);

// The addresses of the AKA list, in file order; comment lines (";") and
// lines that are no address are skipped.  Empty when there is no list.
std::vector<FidoAddress> ReadAkaList(std::string_view list_path);

}  // namespace lark
