#pragma once

// The configuration menu's options that ask the caller something beyond a
// flip: the archiver, the default protocol and the message limits.  Each
// changes the loaded door user record and the call state at once.
namespace lark {

// "J": the archiver list's pick, or the refusal when none is available.
void ChooseArchiverOption();
// "K": the protocol definition file's pick, else the built-in question.
void ChooseProtocolOption();
// "N": the packet and per-conference limits.
void ChooseMessageLimits();

}  // namespace lark
