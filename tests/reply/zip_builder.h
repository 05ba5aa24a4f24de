#pragma once

// Zip archives assembled byte by byte (stored members, no compression), so
// that a test can make the members a hostile reply packet would carry: names
// that climb out of the directory, symbolic links, directories.
#include <cstdint>
#include <string>
#include <vector>

namespace lark::replytest {

class ZipBuilder {
 public:
  // A regular file member.
  ZipBuilder& File(const std::string& name, const std::string& data) {
    return Add(name, data, 0100644);
  }
  // A symbolic link member pointing at `target` (Info-ZIP restores it).
  ZipBuilder& Link(const std::string& name, const std::string& target) {
    return Add(name, target, 0120777);
  }
  // A directory member ("NAME/").
  ZipBuilder& Directory(const std::string& name) { return Add(name + "/", "", 040755); }

  std::string Bytes() const {
    std::string out, central;
    for (const Member& m : members_) {
      const uint32_t offset = static_cast<uint32_t>(out.size());
      const uint32_t crc = Crc32(m.data);
      const uint32_t size = static_cast<uint32_t>(m.data.size());
      Put32(out, 0x04034b50);
      Put16(out, 10);  // version needed
      Put16(out, 0);   // flags
      Put16(out, 0);   // stored
      Put16(out, kDosTime);
      Put16(out, kDosDate);
      Put32(out, crc);
      Put32(out, size);
      Put32(out, size);
      Put16(out, static_cast<uint16_t>(m.name.size()));
      Put16(out, 0);
      out += m.name + m.data;

      Put32(central, 0x02014b50);
      Put16(central, 0x0314);  // made by Unix, version 2.0
      Put16(central, 10);
      Put16(central, 0);
      Put16(central, 0);
      Put16(central, kDosTime);
      Put16(central, kDosDate);
      Put32(central, crc);
      Put32(central, size);
      Put32(central, size);
      Put16(central, static_cast<uint16_t>(m.name.size()));
      Put16(central, 0);  // extra
      Put16(central, 0);  // comment
      Put16(central, 0);  // disk
      Put16(central, 0);  // internal attributes
      Put32(central, m.mode << 16);
      Put32(central, offset);
      central += m.name;
    }
    const uint32_t central_offset = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(members_.size()));
    Put16(out, static_cast<uint16_t>(members_.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, central_offset);
    Put16(out, 0);
    return out;
  }

  // The members' stamp: 2026-12-01 09:15:30.
  static constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (12 << 5) | 1;
  static constexpr uint16_t kDosTime = (9 << 11) | (15 << 5) | (30 / 2);

 private:
  struct Member {
    std::string name, data;
    uint32_t mode;
  };

  ZipBuilder& Add(const std::string& name, const std::string& data, uint32_t mode) {
    members_.push_back({name, data, mode});
    return *this;
  }

  static void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  static void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
  }
  static uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }

  std::vector<Member> members_;
};

}  // namespace lark::replytest
