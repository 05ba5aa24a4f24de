/*
 * Brings file stamps and directory dates to yymmdd text and compares such texts through a numeric
 * key that includes the century.
 */
#include "qwk/packet_dates.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/dos_stamp.h"
#include "platform/text.h"
#include "session/door_context.h"

namespace lark {

namespace {

// Value of a two-character field, 0 when it holds no number.
int64_t Pair(std::string_view date, int64_t start) {
  return DecimalValue(Trim(Mid(date, start, 2)));
}

// yyyymmdd with the century window applied.
int64_t DateKey(std::string_view yymmdd) {
  int64_t year = Pair(yymmdd, 1);
  int64_t month = Pair(yymmdd, 3);
  int64_t day = Pair(yymmdd, 5);
  // Year 0 is valid (2000), but a month or day of 0 marks a text that is no date; key 0 sorts
  // before every real date.
  if (year < 0 || month < 1 || day < 1) return 0;
  // "991231" gives 19991231 and "010115" gives 20010115, so the order holds across the century.
  year += year < 80 ? 2000 : 1900;
  return (year * 100 + month) * 100 + day;
}

}  // namespace

std::string FileDateText(std::string_view path) {
  if (path.empty() || !Files().FileExists(path)) return "";
  FileInfo info;
  if (Files().GetFileInfo(path, &info) != kOk) return "";
  return YymmddText(DateTimeFromDosStamp(info.stamp));
}

std::string YymmddFromMmDdYy(std::string_view mm_dd_yy) {
  // Mid counts from 1: "03-15-99" becomes "990315".
  return Mid(mm_dd_yy, 7, 2) + Mid(mm_dd_yy, 1, 2) + Mid(mm_dd_yy, 4, 2);
}

bool DateBefore(std::string_view a, std::string_view b) { return DateKey(a) < DateKey(b); }

}  // namespace lark
