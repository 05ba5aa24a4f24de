/*
 * Keeps the packet's messages in the order added, up to a fixed capacity, with the personal mark
 * folded into the conference's sign.
 */
#include "qwk/packet_list.h"

namespace lark {

void PacketList::Reset(int capacity) {
  entries_.clear();
  // A negative capacity counts as 0, and then each Add fails.
  capacity_ = capacity < 0 ? 0 : capacity;
  entries_.reserve(static_cast<std::size_t>(capacity_));
}

bool PacketList::Add(int64_t header_offset, int conference, bool personal) {
  if (size() >= capacity_) return false;
  PacketEntry entry;
  entry.header_offset = header_offset;
  // A personal message in conference 5 is stored as -5.
  entry.conference = static_cast<int16_t>(personal ? -conference : conference);
  entries_.push_back(entry);
  return true;
}

void PacketList::RemoveLast() {
  if (!entries_.empty()) entries_.pop_back();
}

}  // namespace lark
