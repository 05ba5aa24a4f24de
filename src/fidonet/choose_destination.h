#pragma once

#include "fidonet/fido_address.h"

#include <string_view>

namespace lark {

// The automatic address of a netmail's first line: the text after "TO:"
// (case ignored), when it gives a zone or a net of 1 or more.
bool AutomaticAddress(std::string_view first_line, FidoAddress* address);

// Settles the destination of a netmail with the caller: typed, looked up by
// address in the nodelist, or found by part of a sysop name.  With
// *automatic set, `address` holds the automatic address and is only looked
// up; a failed lookup clears *automatic and asks as usual.  False when the
// caller aborted (the abort is shown and logged).
bool ChooseDestination(bool* automatic, FidoAddress* address);

}  // namespace lark
