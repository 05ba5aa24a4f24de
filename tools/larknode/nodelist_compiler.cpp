/*
 * Converts nodelist text into fixed-size index and data records, and back into text.
 * CompileNodelist feeds the lines to one Compiler, which remembers the current zone and net, so
 * the order of the lines matters. A net line adds an index entry that points at the next data
 * record, and each accepted line then adds one data record. ListNodelist goes the other way: it
 * follows each index entry into the data and lists records until the zone or net changes.
 */
#include "nodelist_compiler.h"

#include <set>
#include <utility>
#include <vector>

#include "fidonet/nodelist.h"
#include "platform/text.h"

namespace lark::larknode {

namespace {

// The largest int16_t, so the cast in Line keeps the value of any number that passes the check.
constexpr int kMaxNumber = 32767;

// Empty fields are kept: ",12,A" gives three, the first of them empty. Plain node lines depend on
// this, as they start with a comma.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.emplace_back(
        line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::string Replace(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// The index kind of the lines that start a net; 0 for a node line.
char NetKind(const std::string& keyword) {
  if (keyword == "ZONE") return 'Z';
  if (keyword == "REGION") return 'R';
  if (keyword == "HOST") return 'N';
  return 0;
}

// An empty keyword is a plain node. The caller has already upper-cased the word.
bool IsNodeKeyword(const std::string& keyword) {
  return keyword.empty() || keyword == "HUB" || keyword == "PVT" || keyword == "HOLD" ||
         keyword == "DOWN";
}

class Compiler {
 public:
  explicit Compiler(CompiledNodelist* out) : out_(out) {}

  // False with the reason.
  bool Line(std::string_view line, std::string* reason) {
    const std::vector<std::string> fields = SplitFields(line);
    // The phone in fields[5] is the last field used; later ones are ignored.
    if (fields.size() < 6) {
      *reason = "expected at least 6 fields (kind,number,name,place,sysop,phone)";
      return false;
    }
    const std::string keyword = UpperCase(Trim(fields[0]));
    const std::string number_text = Trim(fields[1]);
    if (!IsPlainNumber(number_text) || DecimalValue(number_text) > kMaxNumber) {
      *reason = "the number '" + number_text + "' is not 0 to " + std::to_string(kMaxNumber);
      return false;
    }
    const auto number = static_cast<int16_t>(DecimalValue(number_text));
    const char kind = NetKind(keyword);
    if (kind == 0 && !IsNodeKeyword(keyword)) {
      *reason = "unknown kind '" + Trim(fields[0]) + "'";
      return false;
    }
    if (kind != 0) {
      // StartNet must run before the record is appended, because it takes the position of that
      // record from the current size of the data.
      if (!StartNet(kind, number, reason)) return false;
    } else if (zone_ == 0) {
      *reason = "a node before the first Zone line";
      return false;
    }
    NodeRecord record;
    record.SetSysopName(Replace(Trim(fields[4]), '_', ' '));
    // A net's own record is node 0. In zone 1, "Host,104" is stored as 1:104/0 and a following
    // ",12" as 1:104/12.
    record.SetAddress(zone_, net_, kind != 0 ? 0 : number);
    record.SetPhone(Trim(fields[5]));
    out_->data += record.bytes();
    return true;
  }

 private:
  bool StartNet(char kind, int16_t number, std::string* reason) {
    if (kind == 'Z') {
      // insert reports false for a number already in the set, which is how a repeated zone is
      // noticed.
      if (number < 1 || !zones_.insert(number).second) {
        *reason = number < 1 ? "zone 0" : "zone " + std::to_string(number) + " listed twice";
        return false;
      }
      zone_ = number;
    } else if (zone_ == 0) {
      *reason = "a net before the first Zone line";
      return false;
    }
    // A zone line passes here too and takes the net of its own number: after "Zone,1" a "Host,1"
    // in that zone is refused as a repeat. The same net number in another zone is accepted.
    if (number < 1 || !nets_.insert({zone_, number}).second) {
      *reason = number < 1 ? "net 0"
                           : "net " + std::to_string(number) + " listed twice in zone " +
                                 std::to_string(zone_);
      return false;
    }
    net_ = number;
    NodeIndexEntry entry;
    // Positions are byte offsets counted from 1: the first record is at 1, the third at 2 *
    // kNodeRecordSize + 1. ListNodelist subtracts the 1 again.
    entry.Set(kind, number, static_cast<int32_t>(out_->data.size() + 1));
    out_->index += entry.bytes();
    return true;
  }

  // Not owned; it has to outlive the Compiler.
  CompiledNodelist* out_;
  int16_t zone_ = 0;
  int16_t net_ = 0;
  std::set<int16_t> zones_;
  std::set<std::pair<int16_t, int16_t>> nets_;
};

}  // namespace

bool CompileNodelist(std::string_view text, CompiledNodelist* out, std::string* error) {
  *out = {};
  Compiler compiler(out);
  int line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines are counted as well, so the number in an error matches the text. A line with
    // only the DOS end-of-file mark is passed over without ending the loop.
    if (Trim(line).empty() || line[0] == ';' || line == "\x1A") continue;
    std::string reason;
    if (!compiler.Line(line, &reason)) {
      *error = "line " + std::to_string(line_number) + ": " + reason;
      // Records of the earlier lines stay in `out`, so it is meant for use only after a true
      // result.
      return false;
    }
  }
  // Nodes and nets before a zone have already failed in Line, so only a text of blank lines and
  // comments gets here.
  if (out->index.empty()) {
    *error = "no Zone line";
    return false;
  }
  return true;
}

bool ListNodelist(const CompiledNodelist& files, std::string* listing, std::string* error) {
  listing->clear();
  if (files.index.size() % kNodeIndexEntrySize != 0 || files.data.size() % kNodeRecordSize != 0) {
    *error = "the files are not whole records";
    return false;
  }
  int16_t zone = 0;
  for (size_t at = 0; at < files.index.size(); at += kNodeIndexEntrySize) {
    const NodeIndexEntry entry(std::string_view(files.index).substr(at, kNodeIndexEntrySize));
    // The zone of the last 'Z' entry also holds for the 'R' and 'N' entries that follow it.
    if (entry.Kind() == 'Z') zone = entry.Number();
    const int64_t first = entry.Position() - 1;
    if (first < 0 || first % kNodeRecordSize != 0 ||
        first >= static_cast<int64_t>(files.data.size())) {
      *error = "index entry " + std::to_string(at / kNodeIndexEntrySize + 1) +
               " points outside the data";
      return false;
    }
    for (size_t r = static_cast<size_t>(first); r < files.data.size(); r += kNodeRecordSize) {
      const NodeRecord record(std::string_view(files.data).substr(r, kNodeRecordSize));
      // The index stores no record count, so a net ends where the zone or net number changes, or
      // where the data ends.
      if (record.Net() != entry.Number() || record.Zone() != zone) break;
      std::string keyword;
      if (record.Node() == 0 && r == static_cast<size_t>(first)) {
        keyword = entry.Kind() == 'Z' ? "Zone" : entry.Kind() == 'R' ? "Region" : "Host";
      }
      // A net line shows the net number, because its own node number is 0. The empty fields that
      // follow keep the sysop and phone where Line reads them.
      const int16_t number = keyword.empty() ? record.Node() : record.Net();
      *listing += keyword + "," + std::to_string(number) + ",,," +
                  Replace(record.SysopName(), ' ', '_') + "," + record.Phone() + ",,\n";
    }
  }
  return true;
}

}  // namespace lark::larknode
