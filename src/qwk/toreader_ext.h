#pragma once

#include <cstdint>
#include <string>

#include "qwk/packet_caller.h"

// TOREADER.EXT, the door's word to an offline reader that knows the
// extended conventions: the caller's alias, the conferences he takes with
// his choices there and what kind of area each is, and the packet's
// bulletins.  A reader that finds it sends its area changes back in
// TODOOR.EXT.
namespace lark {

inline constexpr const char* kToReaderFileName = "TOREADER.EXT";

// What the flags of an AREA line say about one conference.
struct AreaFacts {
  bool personal_only = false;    // only mail to the caller is packed
  bool all_is_personal = false;  // ... and mail to ALL counts as his
  bool own_included = false;     // his own messages are packed
  bool private_allowed = false;  // either kind; else public only
  bool read_only = false;        // the caller may not post there
  bool netmail = false;          // the netmail area
  bool echomail = false;         // a message-directory echo area
};

// The flags of an AREA line: the choice (a, p or g, then w), the privacy
// (X or O), R for read-only, and the kind (N, E or L).
std::string AreaFlags(const AreaFacts& facts);

// What the caller's records and the conference's definition say about the
// current conference.
AreaFacts CurrentAreaFacts(const PacketCaller& caller);

// Writes TOREADER.EXT into the work directory.  Returns 0 or the DOS error
// (then logged, and no partial file is left: the packet stays plain QWK).
int WriteToReaderExt(const PacketCaller& caller);

}  // namespace lark
