#include "app/door_main.h"

namespace lark {

int DoorMain(int, char**) { return 0; }

}  // namespace lark
