#pragma once

#include <string>
#include <string_view>

namespace lark::larknode {

// The door's two nodelist files, as bytes.
struct CompiledNodelist {
  std::string index;  // LKSPNODE.DIX
  std::string data;   // LKSPNODE.DAT
};

// Compiles a FidoNet nodelist text (Zone, Region, Host, Hub, Pvt, Hold, Down
// and plain node lines; ";" comments).  False with the line number and the
// reason on bad input.
bool CompileNodelist(std::string_view text, CompiledNodelist* out, std::string* error);

// The compiled files back as nodelist lines, one per node ("Zone", "Region"
// and "Host" for the nets' own entries, the node kind otherwise left
// empty; name, place, speed and flags are not kept).  Compiling the listing
// gives the same files again.  False with a reason when the files disagree.
bool ListNodelist(const CompiledNodelist& files, std::string* listing, std::string* error);

}  // namespace lark::larknode
