/*
 * Checks how the line reader splits text at CR, CR LF or LF whatever the size of its reads, and
 * how the line writer ends what it appends. The file behind both is a string in memory that counts
 * reads and can be told to fail them. One helper drains a fresh reader into a list of lines, so
 * the tables compare whole results, while the tests on read counts and errors drive a reader
 * directly.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

// An in-memory file that counts its reads.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string data) : data_(std::move(data)) {}

  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
    // Counted before the failure check, so a refused read counts too.
    ++reads;
    if (fail_reads) return kPathFileAccess;
    // substr throws when its start lies past the end, so the offset is held to the size. A read at
    // or after the end then gives an empty string with kOk, not an error.
    size_t start = std::min(static_cast<size_t>(offset), data_.size());
    *out = data_.substr(start, n);
    return kOk;
  }
  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    data_.replace(static_cast<size_t>(offset), data.size(), data);
    return kOk;
  }
  DosStatus Append(std::string_view data) override {
    data_ += data;
    return kOk;
  }
  DosStatus Size(int64_t* size) override {
    *size = static_cast<int64_t>(data_.size());
    return kOk;
  }
  DosStatus Truncate(int64_t size) override {
    data_.resize(static_cast<size_t>(size));
    return kOk;
  }
  DosStatus Sync() override { return kOk; }
  bool TryLock(int64_t, int64_t) override { return true; }
  void Unlock(int64_t, int64_t) override {}

  const std::string& data() const { return data_; }
  int reads = 0;
  bool fail_reads = false;

 private:
  std::string data_;
};

// Gathers every line, reading the contents in pieces of the given size.
std::vector<std::string> ReadAll(const std::string& contents, size_t chunk) {
  MemoryFile file(contents);
  TextFileReader reader(&file, chunk);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  // ReadLine returns false both at the end and on a failed read; only error() tells them apart.
  EXPECT_EQ(reader.error(), kOk);
  EXPECT_FALSE(reader.ReadLine(&line));  // stays at the end
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextFileReaderTest, EndsLinesAtCrCrLfAndLf) {
  struct Case {
    std::string contents;
    Lines lines;
  } cases[] = {
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"ONE\rTWO\r", {"ONE", "TWO"}},
      {"ONE\nTWO\n", {"ONE", "TWO"}},
      {"ONE\r\nTWO", {"ONE", "TWO"}},  // last line without an ending
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},  // LF then CR: two endings
      {"A\r\r\nB", {"A", "", "B"}},
      {"\r\n", {""}},
      {"", {}},
      {"ONE\r\nTWO\x1AJUNK\r\n", {"ONE", "TWO"}},  // Ctrl-Z ends the file
      {"ONE\r\n\x1A", {"ONE"}},
      {"ONE\r\x1A\n", {"ONE"}},
      {"\x1A", {}},
      {std::string("N\0L\r\n", 5), {std::string("N\0L", 3)}},  // bytes kept as they are
      {"\xB0\xDB\xFE\r\n", {"\xB0\xDB\xFE"}},
  };
  for (const Case& c : cases) {
    // With a chunk of 1 a CR and its LF never arrive in the same read, so a pair counted as two
    // endings would show up as an extra empty line.
    for (size_t chunk : {1, 2, 3, 4096}) {
      EXPECT_EQ(ReadAll(c.contents, chunk), c.lines) << "chunk " << chunk;
    }
  }
}

TEST(TextFileReaderTest, LineCrossesChunkBoundaries) {
  std::string long_line(10000, 'x');
  // Offsets 4095 and 4096 are the last byte of the first chunk and the first of the second.
  // Marking them differently shows a byte lost, doubled or swapped at the seam.
  long_line[4095] = 'y';
  long_line[4096] = 'z';
  Lines lines = ReadAll(long_line + "\r\nNEXT\r\n", 4096);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], long_line);
  EXPECT_EQ(lines[1], "NEXT");

  // CR at the end of one chunk and its LF at the start of the next.
  std::string first(4095, 'a');
  // The 4095 letters fill offsets 0 to 4094, which puts the CR at 4095 and the LF at 4096.
  EXPECT_EQ(ReadAll(first + "\r\nB\r\n", 4096), (Lines{first, "B"}));
}

TEST(TextFileReaderTest, ReadsInChunksRatherThanWhole) {
  std::string contents;
  for (int i = 0; i < 100; ++i) contents += "LINE " + std::to_string(i) + "\r\n";
  MemoryFile file(contents);
  TextFileReader reader(&file, 64);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "LINE 0");
  EXPECT_EQ(file.reads, 1);
}

TEST(TextFileReaderTest, ReadErrorEndsWithTheError) {
  MemoryFile file("A\r\nB\r\n");
  // Three bytes are exactly "A\r\n", so the second line can only come from a new read, the one
  // that is made to fail.
  TextFileReader reader(&file, 3);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "A");
  file.fail_reads = true;
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_EQ(reader.error(), kPathFileAccess);
}

TEST(WriteTextLineTest, AppendsTextAndCrLf) {
  MemoryFile file("OLD\r\n");
  EXPECT_EQ(WriteTextLine(&file, "NEW"), kOk);
  // An empty text still writes its CR LF, which gives the blank line at the end of the expected
  // data.
  EXPECT_EQ(WriteTextLine(&file, ""), kOk);
  EXPECT_EQ(file.data(), "OLD\r\nNEW\r\n\r\n");
}

}  // namespace
}  // namespace lark
