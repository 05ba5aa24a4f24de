#pragma once

// A new caller's first call, after the greeting: the conferences to scan,
// the options, and the record stored twice on the way.
namespace lark {

// The conference selection screen, a save, the configuration menu, the
// configuration's archiver when none was chosen, today as the last call,
// and a save again; neither save asks.
void NewCallerSetup();

}  // namespace lark
