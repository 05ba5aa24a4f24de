/*
 * Parses, resolves and prints DOS paths as text alone. ParseDosPath yields components,
 * NormalizeDosParts resolves them against a base directory, and DosPathText joins the result.
 * SplitDosLeaf works on the raw text instead, returning views into the caller's string.
 */
#include "platform/dos_path.h"

namespace lark {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view text) {
  return text.size() >= 2 && IsLetter(text[0]) && text[1] == ':';
}

}  // namespace

DosPath ParseDosPath(std::string_view text) {
  DosPath path;
  if (HasDrive(text)) {
    // Clearing bit 0x20 upper-cases an ASCII letter, which HasDrive has ensured: 'c' (0x63)
    // becomes 'C' (0x43).
    path.drive = static_cast<char>(text[0] & ~0x20);
    text.remove_prefix(2);
  }
  path.rooted = !text.empty() && IsSeparator(text[0]);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    // Repeated or trailing separators leave end equal to start and add nothing, so "\BBS//X\"
    // gives BBS and X.
    if (end > start) path.parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

std::vector<std::string> NormalizeDosParts(const DosPath& path,
                                           const std::vector<std::string>& base) {
  std::vector<std::string> parts;
  if (!path.rooted) parts = base;
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

std::string DosPathText(char drive, const std::vector<std::string>& parts) {
  std::string text{drive, ':'};
  if (parts.empty()) return text + "\\";
  for (const std::string& part : parts) {
    text += '\\';
    text += part;
  }
  return text;
}

void SplitDosLeaf(std::string_view path, std::string_view* directory, std::string_view* leaf) {
  // Starting after the drive keeps "C:" in the directory part when no separator follows.
  size_t cut = HasDrive(path) ? 2 : 0;
  for (size_t i = cut; i < path.size(); ++i) {
    if (IsSeparator(path[i])) cut = i + 1;
  }
  *directory = path.substr(0, cut);
  *leaf = path.substr(cut);
}

}  // namespace lark
