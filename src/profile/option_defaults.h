#pragma once

#include <string>
#include <vector>

#include "rbbs/door_user_record.h"

// A caller's first options: taken from the side file ".OPT" when the sysop
// has one, else the door's own defaults.
namespace lark {

// Applies the lines of an option defaults file to the record: only the first
// character of each line counts, compared exactly.  A missing or empty
// protocol line gives protocol "N", so that the options count as set.
void ApplyOptionDefaults(const std::vector<std::string>& lines, DoorUserRecord* record);

// The door's own defaults: QWK packets, protocol "N", the configuration's
// archiver, pointer updates after downloading and after reading.
void ApplyBuiltInOptions(DoorUserRecord* record);

// For a caller whose protocol is still blank: the defaults file or the
// built-in options, the working AllIsPersonal, and the message limits reset
// to the system limit.
void GiveInitialOptionsWhenUnset();

}  // namespace lark
