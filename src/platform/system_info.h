#pragma once

#include <string>

namespace lark {

// Answers to the DOS-era environment queries on this host: file-sharing
// support is present; no Novell shell and no DESQview answer.
struct SystemInfo {
  int dos_version = 622;  // major*100 + minor; above 1000 means OS/2
  bool novell_present = false;
  bool share_loaded = true;
  std::string desqview_version;  // empty: DESQview did not answer
};

}  // namespace lark
