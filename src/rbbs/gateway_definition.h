#pragma once

#include <string>
#include <string_view>

#include "session/door_config.h"

// The Internet gateway definition of a conference: a five-line file "I.DEF"
// whose presence makes the conference a gateway area.
namespace lark {

struct GatewayDefinition {
  std::string GatewayName;  // every message of the area is addressed to it
  std::string FirstLine;    // message line 1, a space added after it
  std::string SecondLine;   // message line 2, a space added after it
  int AddressLine = 1;      // the message line the Internet address is appended to
  std::string DisplayFile;  // shown before the address is asked for
};

// The conference's I.DEF: MsgFile cut before the character that precedes its
// first "." (the whole of it when there is none), followed by "I.DEF"; for a
// *.MSG conference (`msg_dir`) that stem is the directory the file sits in.
std::string GatewayDefinitionPath(const ConferenceRecord& conference, bool msg_dir);

// Reads a definition; missing lines count as empty.  0, or the DOS error of
// the open (53 when the conference has none).
int ReadGatewayDefinition(std::string_view path, GatewayDefinition* definition);

}  // namespace lark
