#include "qwk/read_ahead_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "rbbs/rbbs_raw.h"

namespace lark {
namespace {

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(ReadAheadFileTest, ReadsInsideTheWindowTouchTheFileOnce) {
  const std::string data = Bytes(10000);
  rawfile::MemoryFile file(data);
  ReadAheadFile reader(&file, 4096);
  std::string out;
  for (int64_t at = 0; at + 128 <= 4096; at += 128) {
    ASSERT_EQ(reader.ReadAt(at, 128, &out), 0);
    ASSERT_EQ(out, data.substr(at, 128)) << at;
  }
  EXPECT_EQ(file.reads, 1);
  // A read crossing the window's end fetches the next window from there.
  ASSERT_EQ(reader.ReadAt(4000, 200, &out), 0);
  EXPECT_EQ(out, data.substr(4000, 200));
  EXPECT_EQ(file.reads, 2);
  // Backwards out of the window: fetched again.
  ASSERT_EQ(reader.ReadAt(0, 10, &out), 0);
  EXPECT_EQ(out, data.substr(0, 10));
  EXPECT_EQ(file.reads, 3);
}

// A view inside the window points into it and copies nothing; a read too
// large for the window lands in the caller's scratch buffer.
TEST(ReadAheadFileTest, ViewsShowTheWindowWithoutACopy) {
  const std::string data = Bytes(20000);
  rawfile::MemoryFile file(data);
  ReadAheadFile reader(&file, 4096);
  std::string scratch;
  std::string_view view;
  ASSERT_EQ(reader.ReadView(100, 128, &scratch, &view), 0);
  EXPECT_EQ(view, data.substr(100, 128));
  ASSERT_EQ(reader.ReadView(300, 1000, &scratch, &view), 0);
  EXPECT_EQ(view, data.substr(300, 1000));
  EXPECT_TRUE(scratch.empty());
  EXPECT_EQ(file.reads, 1);
  ASSERT_EQ(reader.ReadView(4000, 9000, &scratch, &view), 0);
  EXPECT_EQ(view, data.substr(4000, 9000));
  EXPECT_EQ(view.data(), scratch.data());
  ASSERT_EQ(reader.ReadView(19900, 200, &scratch, &view), 0);
  EXPECT_EQ(view, data.substr(19900));  // short at the end of the file
}

// A file that reads into the caller's buffer in place, as the host's files
// do, so that a window block stays where it is.
class InPlaceFile : public File {
 public:
  explicit InPlaceFile(std::string bytes) : bytes_(std::move(bytes)) {}
  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
    const size_t from = std::min(static_cast<size_t>(offset), bytes_.size());
    const size_t got = std::min(n, bytes_.size() - from);
    out->resize(got);
    std::copy_n(bytes_.data() + from, got, out->data());
    return 0;
  }
  DosStatus WriteAt(int64_t, std::string_view) override { return 5; }
  DosStatus Append(std::string_view) override { return 5; }
  DosStatus Size(int64_t* size) override {
    *size = static_cast<int64_t>(bytes_.size());
    return 0;
  }
  DosStatus Truncate(int64_t) override { return 5; }
  DosStatus Sync() override { return 0; }
  bool TryLock(int64_t, int64_t) override { return true; }
  void Unlock(int64_t, int64_t) override {}

 private:
  std::string bytes_;
};

// The spare block is kept per thread: each of the tests of its handing on
// runs on a thread of its own, so that no block an earlier test left (of
// another window) decides who gets one.
void OnAFreshThread(const std::function<void()>& test) { std::thread(test).join(); }

// Files read one after another share one window block; a reader opened while
// another is still open has its own, and each sees its own file.
TEST(ReadAheadFileTest, ReadersInTurnShareOneWindowBlock) {
  OnAFreshThread([] {
    InPlaceFile first(Bytes(10000)), second(std::string(10000, 'z')), third(Bytes(5000));
    std::string scratch;
    std::string_view view;
    const char* block = nullptr;
    {
      ReadAheadFile reader(&first, 4096);
      ASSERT_EQ(reader.ReadView(0, 100, &scratch, &view), 0);
      EXPECT_EQ(view, Bytes(100));
      block = view.data();
    }
    {
      ReadAheadFile reader(&second, 4096);
      ASSERT_EQ(reader.ReadView(10, 100, &scratch, &view), 0);
      EXPECT_EQ(view, std::string(100, 'z'));
      EXPECT_EQ(view.data(), block);  // the window starts at the read

      ReadAheadFile also_open(&third, 4096);
      std::string_view other;
      ASSERT_EQ(also_open.ReadView(0, 100, &scratch, &other), 0);
      EXPECT_EQ(other, Bytes(100));
      EXPECT_NE(other.data(), block);
      EXPECT_EQ(view, std::string(100, 'z'));  // the first reader's window is its own still
    }
    ReadAheadFile later(&first, 4096);
    ASSERT_EQ(later.ReadView(200, 100, &scratch, &view), 0);
    EXPECT_EQ(view, Bytes(300).substr(200));
  });
}

// A reader of a smaller window (the reply file's) leaves the large block to
// the next reader of the large window (a message file's count) instead of
// making it get another.
TEST(ReadAheadFileTest, TheSpareBlockWaitsForAReaderOfItsWindow) {
  OnAFreshThread([] {
    InPlaceFile first(Bytes(10000)), second(std::string(10000, 'z')), third(Bytes(5000));
    std::string scratch;
    std::string_view view;
    const char* block = nullptr;
    {
      ReadAheadFile large(&first, 4096);
      ASSERT_EQ(large.ReadView(0, 100, &scratch, &view), 0);
      block = view.data();
    }
    ReadAheadFile small(&second, 1024);
    ASSERT_EQ(small.ReadView(0, 100, &scratch, &view), 0);
    EXPECT_EQ(view, std::string(100, 'z'));
    EXPECT_NE(view.data(), block);
    {
      ReadAheadFile large(&third, 4096);
      std::string_view other;
      ASSERT_EQ(large.ReadView(0, 100, &scratch, &other), 0);
      EXPECT_EQ(other, Bytes(100));
      EXPECT_EQ(other.data(), block);
    }
    EXPECT_EQ(view, std::string(100, 'z'));
  });
}

TEST(ReadAheadFileTest, ShortReadAtTheEndOfTheFile) {
  const std::string data = Bytes(1000);
  rawfile::MemoryFile file(data);
  ReadAheadFile reader(&file, 4096);
  std::string out;
  ASSERT_EQ(reader.ReadAt(900, 128, &out), 0);
  EXPECT_EQ(out, data.substr(900));
  ASSERT_EQ(reader.ReadAt(1000, 128, &out), 0);
  EXPECT_EQ(out, "");
  ASSERT_EQ(reader.ReadAt(5000, 128, &out), 0);
  EXPECT_EQ(out, "");
}

TEST(ReadAheadFileTest, LargeReadsPassStraightThrough) {
  const std::string data = Bytes(20000);
  rawfile::MemoryFile file(data);
  ReadAheadFile reader(&file, 4096);
  std::string out;
  ASSERT_EQ(reader.ReadAt(100, 8000, &out), 0);
  EXPECT_EQ(out, data.substr(100, 8000));
  EXPECT_EQ(file.bytes_read, 8000u);
}

TEST(ReadAheadFileTest, WritesAreSeenByTheNextRead) {
  rawfile::MemoryFile file(Bytes(1000));
  ReadAheadFile reader(&file, 4096);
  std::string out;
  ASSERT_EQ(reader.ReadAt(0, 10, &out), 0);
  ASSERT_EQ(reader.WriteAt(5, "XYZ"), 0);
  ASSERT_EQ(reader.ReadAt(0, 10, &out), 0);
  EXPECT_EQ(out, "abcdeXYZij");
  ASSERT_EQ(reader.Append("END"), 0);
  ASSERT_EQ(reader.ReadAt(998, 5, &out), 0);
  EXPECT_EQ(out, "klEND");
  ASSERT_EQ(reader.Truncate(999), 0);
  ASSERT_EQ(reader.ReadAt(995, 10, &out), 0);
  EXPECT_EQ(out, "hijk");
}

TEST(ReadAheadFileTest, ReadErrorsReachTheCaller) {
  rawfile::MemoryFile file(Bytes(100));
  ReadAheadFile reader(&file, 4096);
  std::string out = "old";
  EXPECT_EQ(reader.ReadAt(-1, 10, &out), 75);
  ASSERT_EQ(reader.ReadAt(0, 3, &out), 0);
  EXPECT_EQ(out, "abc");
}

}  // namespace
}  // namespace lark
