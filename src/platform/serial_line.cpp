/*
 * Recognises port names by prefix and number; the length check rules out a bare "COM".
 */
#include "platform/serial_line.h"

#include "platform/text.h"

namespace lark {

bool IsComPortName(std::string_view name) {
  return name.size() > 3 && EqualsIgnoreCase(name.substr(0, 3), "COM") &&
         IsPlainNumber(name.substr(3));
}

}  // namespace lark
