/*
 * Looks up nodes in a nodelist made of an index file and a data file of fixed-size records. A
 * lookup by address goes through the index to the first record of the net and scans from there,
 * while a search by sysop name reads the data file directly and returns its matches in batches.
 * The functions keep no state between calls, so the place to continue a name search travels in the
 * caller's resume value.
 */
#include "fidonet/nodelist.h"

#include <memory>

#include "platform/text.h"

namespace lark {

namespace {

// Both files are read in pieces of 100 entries so a large nodelist needs
// only small buffers.
constexpr size_t kIndexPiece = 100 * kNodeIndexEntrySize;
constexpr size_t kDataPiece = 100 * kNodeRecordSize;

// The 1-based data position of the first record of zone:net, or 0.
int32_t FindNetPosition(File& index, int16_t zone, int16_t net) {
  // Declared outside the loops because the nets of a zone can run on into the next piece. Entries
  // before the first 'Z' belong to zone 0.
  int16_t current_zone = 0;
  std::string piece;
  for (int64_t offset = 0;; offset += kIndexPiece) {
    if (index.ReadAt(offset, kIndexPiece, &piece) != 0) return 0;
    for (size_t at = 0; at + kNodeIndexEntrySize <= piece.size(); at += kNodeIndexEntrySize) {
      const NodeIndexEntry entry(std::string_view(piece).substr(at, kNodeIndexEntrySize));
      if (entry.Kind() == 'Z') current_zone = entry.Number();
      // A 'Z' entry is tested as well, after it has set the zone, so net 2 of zone 2 is found at
      // the entry of zone 2 itself.
      if (current_zone == zone && entry.Number() == net) return entry.Position();
    }
    if (piece.size() < kIndexPiece) return 0;
  }
}

}  // namespace

// The kind is byte 0, the number starts at byte 1 and the position at byte 3, with no padding
// between them.
void NodeIndexEntry::Set(char kind, int16_t number, int32_t position) {
  record_.SetByte(0, static_cast<uint8_t>(kind));
  record_.SetInt16(1, number);
  record_.SetInt32(3, position);
}

void NodeRecord::SetAddress(int16_t zone, int16_t net, int16_t node) {
  record_.SetInt16(25, zone);
  record_.SetInt16(27, net);
  record_.SetInt16(29, node);
}

bool FindNodeById(Env* env, std::string_view index_path, std::string_view data_path, int16_t zone,
                  int16_t net, int16_t node, NodeFound* found) {
  // Node 0 is accepted, zone 0 and net 0 are not, so the all-zero address that ParseFidoAddress
  // gives for malformed text finds nothing.
  if (zone <= 0 || net <= 0 || node < 0) return false;
  std::unique_ptr<File> index;
  if (env->OpenPlainFile(index_path, OpenMode::kInput, &index) != 0) return false;
  const int32_t position = FindNetPosition(*index, zone, net);
  if (position < 1) return false;

  std::unique_ptr<File> data;
  if (env->OpenPlainFile(data_path, OpenMode::kInput, &data) != 0) return false;
  std::string piece;
  // The position counts bytes from 1 and ReadAt from 0, so position 1 is offset 0. Every piece
  // holds whole records counted from the net's first one.
  for (int64_t offset = position - 1;; offset += kDataPiece) {
    if (data->ReadAt(offset, kDataPiece, &piece) != 0) return false;
    for (size_t at = 0; at + kNodeRecordSize <= piece.size(); at += kNodeRecordSize) {
      const NodeRecord record(std::string_view(piece).substr(at, kNodeRecordSize));
      // The records of a net must stand together: the first one of another net ends the search.
      if (record.Zone() != zone || record.Net() != net) return false;
      if (record.Node() == node) {
        found->sysop = record.SysopName();
        found->phone = record.Phone();
        // A node without a sysop name counts as not found, although both fields of *found have
        // been written by then.
        return !found->sysop.empty();
      }
    }
    if (piece.size() < kDataPiece) return false;
  }
}

// *resume is the 1-based byte position to start from, with 0 or less meaning the beginning. On
// return it is where the next batch starts, or 0 when the search is over; a caller repeats the
// call with the same name until then.
std::vector<NodeRecord> FindNodesBySysop(Env* env, std::string_view data_path,
                                         std::string_view name, int64_t* resume) {
  std::vector<NodeRecord> matches;
  const std::string wanted = UpperCase(name);
  std::unique_ptr<File> data;
  if (wanted.empty() || env->OpenPlainFile(data_path, OpenMode::kInput, &data) != 0) {
    *resume = 0;
    return matches;
  }
  std::string piece;
  for (int64_t offset = *resume > 0 ? *resume - 1 : 0;; offset += kDataPiece) {
    if (data->ReadAt(offset, kDataPiece, &piece) != 0) break;
    // One substring test passes over a piece without the name.
    if (UpperCase(piece).find(wanted) != std::string::npos) {
      for (size_t at = 0; at + kNodeRecordSize <= piece.size(); at += kNodeRecordSize) {
        const NodeRecord record(std::string_view(piece).substr(at, kNodeRecordSize));
        // The piece test can also hit another field or text running across two records, so the
        // name field decides.
        if (UpperCase(record.SysopName()).find(wanted) == std::string::npos) continue;
        // The next search starts at the byte after this record. For the second record of the file,
        // with records of R bytes, that is R + R + 1, the first byte of the third.
        matches.push_back(record);
        *resume = offset + static_cast<int64_t>(at + kNodeRecordSize) + 1;
        if (matches.size() == kSysopBatch) {
          // A batch that ends on the last record leaves no further batch.
          int64_t size = 0;
          // Less than one whole record after the match, or an unknown file size, ends the search
          // here. Otherwise the next batch may still turn out empty.
          if (data->Size(&size) != 0 ||
              *resume - 1 + static_cast<int64_t>(kNodeRecordSize) > size) {
            *resume = 0;
          }
          return matches;
        }
      }
    }
    // The end of the file and a failed read both leave the loop, and *resume goes back to 0 even
    // if a match had moved it. The matches found so far are still returned.
    if (piece.size() < kDataPiece) break;
  }
  *resume = 0;
  return matches;
}

}  // namespace lark
