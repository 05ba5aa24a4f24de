#pragma once

#include "platform/env.h"
#include "rbbs/door_conf_user_record.h"

namespace lark {

// Record n (from 1) of a U.LKS file.
int ReadDoorConfUserRecord(File& file, int record_number, DoorConfUserRecord* record);
int WriteDoorConfUserRecord(File& file, int record_number, const DoorConfUserRecord& record);

}  // namespace lark
