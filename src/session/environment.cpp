/*
 * Answers environment queries from the system record of the platform last given to
 * ResetDoorContext; a version of exactly 1000 is not OS/2.
 */
#include "session/environment.h"

#include "session/door_context.h"

namespace lark {

bool DetectNovell() { return Door().platform.system.novell_present; }

bool DetectShare() { return Door().platform.system.share_loaded; }

std::string DetectDesqview() { return Door().platform.system.desqview_version; }

int DosVersionNumber() { return Door().platform.system.dos_version; }

bool UnderOs2() { return DosVersionNumber() > 1000; }

}  // namespace lark
