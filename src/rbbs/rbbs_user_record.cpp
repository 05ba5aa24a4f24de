/*
 * Builds the comparison key and blank test for user names, and packs dates into three raw bytes
 * for both the user record and the door's conference record.
 */
#include "rbbs/rbbs_user_record.h"

#include "platform/text.h"
#include "rbbs/door_conf_user_record.h"

namespace lark {

namespace {

std::string ThreeBytes(int a, int b, int c) {
  return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
}

}  // namespace

std::string RbbsUserRecord::NameKey() const { return UpperCase(Name()); }

bool RbbsUserRecord::IsEmpty() const { return Trim(record_.Raw(0, 31)).empty(); }

void RbbsUserRecord::SetNewFilesDate(int year2, int month, int day) {
  // 5 March 1999 is stored as the bytes 99, 3, 5.
  record_.SetRaw(119, ThreeBytes(year2, month, day));
}

void DoorConfUserRecord::SetDateStamp(int year2, int month, int day) {
  record_.SetRaw(35, ThreeBytes(year2, month, day));
}

}  // namespace lark
