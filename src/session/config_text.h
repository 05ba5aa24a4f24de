#pragma once

#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace lark {

// The text form of the configuration file, kept by the configuration program.
// A [door] section holds the fields of the 640-byte head, and one
// [conference N] section per conference record follows; keys are the field
// names.  The rules of the form are written out at the top of every dump
// (DumpConfig) and in the sample configuration beside the program.

// Returned when the text or the stored file is refused; `error`/`message`
// then says which line or which part and why.
inline constexpr int kConfigRefused = kIllegalFunctionCall;

// Builds the whole configuration file from its text form.  On success returns
// 0 and fills *cfg_bytes; on refusal returns kConfigRefused, leaves
// *cfg_bytes untouched and sets *error to "file_name:line: reason".
[[nodiscard]] int CompileConfigText(std::string_view text, std::string_view file_name,
                                    std::string* cfg_bytes, std::string* error);

// The text form of a stored configuration file; compiling the result gives
// the same bytes back.  On a damaged file returns "" with *error set to
// kConfigRefused or kReadPastEnd and the reason in *message;
// otherwise *error is 0.
std::string DumpConfig(std::string_view cfg_bytes, int* error, std::string* message);

}  // namespace lark
