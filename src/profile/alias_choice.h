#pragma once

// The caller's alias in a conference with an alias file, chosen when the
// conference is turned on at the conference selection screen.
namespace lark {

// The conference is current.  Shows the alias the file already gives the
// caller, or asks for one until an alias is accepted or the answer is
// empty.  An alias is refused when it is the sysop's, another member's or
// another caller's alias, or when it holds a double quote, a comma or a
// control byte; an accepted new alias is appended to the file.  Leaves the
// result in CurrentConf().Alias.
void ChooseAlias(int conference);

}  // namespace lark
