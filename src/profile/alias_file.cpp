/*
 * Checks an alias against the quoted line format and adds a line at the logical end of the file,
 * which lies before a trailing Ctrl-Z when there is one.
 */
#include "profile/alias_file.h"

#include <memory>

#include "platform/env.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

constexpr char kQuote = '"';
constexpr char kEndOfFile = 0x1A;
constexpr char kDel = 0x7F;

}  // namespace

bool IsWritableAlias(std::string_view alias) {
  for (char c : alias) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == kQuote || c == ',' || byte < 0x20 || c == kDel) return false;
  }
  return true;
}

int AppendAliasLine(std::string_view path, std::string_view user_name, std::string_view alias) {
  ScopedLock lock("MISC");
  std::unique_ptr<File> file;
  int error = OpenByMode(path, "B", &file);
  int64_t end = 0;
  if (error == kOk) error = file->Size(&end);
  std::string last;
  if (error == kOk && end > 0) error = file->ReadAt(end - 1, 1, &last);
  // In a 20-byte file ending in Ctrl-Z, end becomes 19, so the new line overwrites the mark. The
  // byte before it is then read again, because that byte decides whether a line end is missing.
  if (error == kOk && last == std::string(1, kEndOfFile)) {
    --end;
    last.clear();
    if (end > 0) error = file->ReadAt(end - 1, 1, &last);
  }
  if (error == kOk) {
    std::string line = end > 0 && last != "\n" && last != "\r" ? "\r\n" : "";
    line +=
        std::string(1, kQuote) + std::string(user_name) + "\", \"" + std::string(alias) + "\"\r\n";
    error = file->WriteAt(end, line);
  }
  return error;
}

}  // namespace lark
