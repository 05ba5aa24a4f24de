/*
 * Keeps the call's single context in a function-local static; a reset closes any open line, then
 * replaces the whole record.
 */
#include "session/door_context.h"

namespace lark {

DoorContext& Door() {
  static DoorContext context;
  return context;
}

size_t CallParts::NextId() {
  static size_t next = 0;
  return next++;
}

void ResetDoorContext(const Platform& platform) {
  DoorContext& door = Door();
  if (door.line) door.line->Close();
  door = DoorContext();
  door.platform = platform;
}

void EndCall(int status) { throw DoorExit{status}; }

}  // namespace lark
