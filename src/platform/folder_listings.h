#pragma once

// The entries of host folders, kept between case-insensitive lookups so that
// a name that is not there (a file about to be created) does not cost a read
// of the whole folder every time.  A kept listing is used only while the
// folder's modification time (in nanoseconds), size and inode are what they
// were when it was read, so a file another process made since is seen; the
// door's own creates, renames and deletes update it in place.
#include <sys/types.h>

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lark {

class FolderListings {
 public:
  // The entry of `dir` equal to `name` but for letter case, the first in
  // byte order when several are (kFound); kAbsent when the folder has none;
  // kNoFolder when `dir` is not a folder that can be read.
  enum class Lookup { kFound, kAbsent, kNoFolder };
  Lookup FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found);

  // The door's own change of a folder: Begin before it, End after it with
  // the entry it added and the one it removed (either may be empty).  A
  // listing current before the change stays current after it.
  struct Change {
    std::string dir;
    bool was_current = false;
  };
  Change Begin(const std::string& dir);
  void End(const Change& change, std::string_view added, std::string_view removed);
  // Drops the folder's kept listing: the next lookup reads the folder.
  void Forget(const std::string& dir);

 private:
  struct Stamp {
    int64_t mtime_ns = 0;
    int64_t size = 0;
    ino_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Listing {
    Stamp stamp;
    // Every entry's name, each ended by a NUL, one after the other; a
    // removed name's bytes stay until they are half of the whole.
    std::string names;
    size_t removed_bytes = 0;
    // Where each entry's name starts in `names`, ordered by upper-cased
    // name, names equal but for letter case in byte order.  About 17 bytes
    // an entry for a DOS name: a folder of thousands of files costs tens of
    // KB.
    std::vector<uint32_t> order;
    std::string_view NameAt(uint32_t start) const { return names.data() + start; }
  };
  // Folders kept at most; the least recently read one goes first.
  static constexpr size_t kMaxFolders = 32;

  static bool StampOf(const std::string& dir, Stamp* stamp);
  Listing* Current(const std::string& dir);
  Listing* Read(const std::string& dir);
  static void Add(Listing* listing, std::string_view name);
  static void Remove(Listing* listing, std::string_view name);
  // Writes the names of the entries again without the removed ones.
  static void Compact(Listing* listing);
  // The listing's order: by upper-cased name, then by bytes.
  static bool Before(std::string_view a, std::string_view b);
  // Where `name` stands or would stand in the listing's order.
  static std::vector<uint32_t>::iterator LowerBound(Listing* listing, std::string_view name);
  // The first entry equal to `name` but for letter case, or the end.
  static std::vector<uint32_t>::iterator FirstLike(Listing* listing, std::string_view name);

  std::unordered_map<std::string, Listing> listings_;
  std::list<std::string> order_;  // folder paths, least recently read first
};

}  // namespace lark
