/*
 * Turns a DOS path into text for a log line: the quoted host path, or "nowhere" with the error
 * number or the unmapped drive.
 */
#include "session/host_place.h"

#include <string>

#include "platform/dos_path.h"
#include "session/door_context.h"

namespace lark {

std::string HostPlace(std::string_view dos_path) {
  std::string host;
  const int error = Files().HostPath(dos_path, &host);
  if (error == kOk) return "'" + host + "'";
  if (error != kDeviceUnavailable) return "nowhere (error " + std::to_string(error) + ")";
  const char drive = ParseDosPath(dos_path).drive;
  // A path without a drive letter is reported against the current drive.
  const char shown = drive != 0 ? drive : Files().CurrentDrive();
  return std::string("nowhere: drive ") + shown + ": is not mapped (LARKSPUR_DRIVES)";
}

}  // namespace lark
