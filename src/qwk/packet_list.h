#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What one extraction run put into the packet, kept until the next run: for
// every message by its LogicalNumber (1 for the first) the position of the
// header record it was taken from in its RBBS-PC message file and its
// conference, negative when the message is personal.  After a successful
// download the personal ones are stamped as received.
namespace lark {

struct PacketEntry {
  int64_t header_offset = 0;  // 0-based byte offset in the message file
  int16_t conference = 0;     // negative: personal
  int Conference() const { return conference < 0 ? -conference : conference; }
  bool Personal() const { return conference < 0; }
};

class PacketList {
 public:
  // Empties the list; it holds at most `capacity` messages (the system
  // limit).
  void Reset(int capacity);
  // Records the next message; false when the list is full.
  bool Add(int64_t header_offset, int conference, bool personal);
  // Forgets the last message added (it was not written after all).
  void RemoveLast();

  int size() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }
  // The entry of LogicalNumber n (1..size()).
  const PacketEntry& at(int logical_number) const { return entries_[logical_number - 1]; }

 private:
  std::vector<PacketEntry> entries_;
  int capacity_ = 0;
};

}  // namespace lark
