/*
 * Turns the sysop's protocol file into a list of entries. ReadProtocolFile loads the text, and
 * ParseProtocolFile draws the items of each entry in turn from one ProtocolItemReader, whose
 * position only moves forward. Entries are formed by counting items, not lines, so a missing or
 * surplus comma shifts the meaning of everything after it. The reader keeps a view of the text and
 * not a copy, so the text must outlive it.
 */
#include "profile/protocol_list.h"

#include "platform/text.h"

namespace lark {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

char ProtocolLetter(const ProtocolEntry& entry) {
  if (entry.Name.empty()) return 0;
  return UpperCase(entry.Name.substr(0, 1))[0];
}

std::string ProtocolShownName(const ProtocolEntry& entry) {
  std::string name = entry.Name;
  for (char& c : name) {
    if (IsLineEnd(c)) c = ' ';
  }
  return name;
}

ProtocolItemReader::ProtocolItemReader(std::string_view text) : text_(text) {
  // The cut is made before any item is read, so a Ctrl-Z ends the text even inside quotes.
  size_t eof = text_.find('\x1a');
  if (eof != std::string_view::npos) text_ = text_.substr(0, eof);
}

bool ProtocolItemReader::NextText(std::string* item) { return Next(false, item); }

bool ProtocolItemReader::NextNumber(int* value) {
  std::string item;
  if (!Next(true, &item)) return false;
  *value = static_cast<int>(DecimalValue(item));
  return true;
}

// Consumes what ends an item: blanks, then one comma or one line end.
void ProtocolItemReader::SkipSeparator() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return;
  // Only one comma is taken, so "a,,b" yields a, an empty item and b.
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    // CR and LF together count as one line end.
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

bool ProtocolItemReader::Next(bool number, std::string* item) {
  item->clear();
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  // A comma at the very end of the text therefore adds no empty item.
  if (pos_ >= text_.size()) return false;

  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    // Without a closing quote the item takes all the remaining text.
    size_t end = close == std::string_view::npos ? text_.size() : close;
    item->assign(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = close == std::string_view::npos ? end : close + 1;
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    SkipSeparator();
    return true;
  }

  size_t start = pos_;
  // For "10 20" a number read stops after 10 and leaves 20 as the next item, while a text read
  // takes both as one.
  while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_]) &&
         !(number && IsBlank(text_[pos_]))) {
    ++pos_;
  }
  *item = TrimRight(text_.substr(start, pos_ - start));
  SkipSeparator();
  return true;
}

std::vector<ProtocolEntry> ParseProtocolFile(std::string_view text) {
  std::vector<ProtocolEntry> entries;
  ProtocolItemReader reader(text);
  while (true) {
    ProtocolEntry entry;
    std::string unused;
    // Each step reads one item; the entry ends where the text does.
    std::string* text_items[kProtocolItems] = {
        &entry.Name,          nullptr, &entry.Kind,     &entry.DataFormat,
        &entry.Connection,    &unused, &unused,         &entry.Flags,
        &entry.Efficiency,    &unused, &entry.LogCheck, &entry.SendCommand,
        &entry.ReceiveCommand};
    for (int i = 0; i < kProtocolItems; ++i) {
      // Item 2 is the only number and its slot in text_items is null, so this test and the array
      // must stay in step.
      bool read = i == 1 ? reader.NextNumber(&entry.MinSecurity) : reader.NextText(text_items[i]);
      if (!read) break;
      entry.ItemCount = i + 1;
    }
    // The text ended exactly after a whole entry, so there is nothing to add.
    if (entry.ItemCount == 0) break;
    entries.push_back(std::move(entry));
    // The count is read from the stored entry because the local one has been moved from.
    if (entries.back().ItemCount < kProtocolItems) break;
  }
  return entries;
}

bool ReadProtocolFile(Env* env, std::string_view dos_path, std::vector<ProtocolEntry>* entries) {
  // Cleared first, so a failed read leaves an empty list and no old entries.
  entries->clear();
  if (dos_path.empty() || !env->FileExists(dos_path)) return false;
  std::string text;
  if (ReadWholeFile(env, dos_path, &text) != kOk) return false;
  *entries = ParseProtocolFile(text);
  return true;
}

}  // namespace lark
