/*
 * Joins two DOS path parts; an empty dir gives the name alone.
 */
#include "session/dos_join.h"

namespace lark {

std::string DosJoin(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += name;
  return path;
}

}  // namespace lark
