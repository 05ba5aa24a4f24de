/*
 * Answers case-insensitive name lookups from sorted listings kept in memory, reading a folder
 * again only when its stamp no longer matches. A lookup goes through Current, then Read if that
 * gives nothing, then a binary search. Changes made by the door itself are bracketed by Begin and
 * End, which patch the listing and renew its stamp. The map of listings and the list of folder
 * paths must always hold the same folders, so whatever drops one drops the other.
 */
#include "platform/folder_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace lark {

bool FolderListings::StampOf(const std::string& dir, Stamp* stamp) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return false;
  stamp->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp->size = st.st_size;
  stamp->inode = st.st_ino;
  return true;
}

FolderListings::Listing* FolderListings::Current(const std::string& dir) {
  auto kept = listings_.find(dir);
  if (kept == listings_.end()) return nullptr;
  Stamp now;
  // A listing with an outdated stamp is not erased here; it stays until Read replaces it or End
  // drops it.
  if (StampOf(dir, &now) && now == kept->second.stamp) return &kept->second;
  return nullptr;
}

FolderListings::Listing* FolderListings::Read(const std::string& dir) {
  // The stamp is taken first: a change made while the folder is read gives
  // it a newer stamp, so the next lookup reads it again.
  Listing listing;
  if (!StampOf(dir, &listing.stamp)) return nullptr;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  while (struct dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The start is recorded before the name is appended: "AB" then "C" start at 0 and 3, the NUL
    // counting as one byte.
    listing.order.push_back(static_cast<uint32_t>(listing.names.size()));
    listing.names.append(name).push_back('\0');
  }
  closedir(d);
  std::sort(listing.order.begin(), listing.order.end(), [&listing](uint32_t a, uint32_t b) {
    return Before(listing.NameAt(a), listing.NameAt(b));
  });
  listing.names.shrink_to_fit();
  listing.order.shrink_to_fit();
  // Removing the path first keeps it in the list once and moves it to the newest end, so the
  // eviction below cannot hit the folder just read.
  order_.remove(dir);
  order_.push_back(dir);
  if (order_.size() > kMaxFolders) {
    listings_.erase(order_.front());
    order_.pop_front();
  }
  Listing& kept = listings_[dir];
  kept = std::move(listing);
  return &kept;
}

FolderListings::Lookup FolderListings::FindIgnoringCase(const std::string& dir,
                                                        std::string_view name, std::string* found) {
  Listing* listing = Current(dir);
  if (listing == nullptr) listing = Read(dir);
  if (listing == nullptr) return Lookup::kNoFolder;
  auto like = FirstLike(listing, name);
  if (like == listing->order.end()) return Lookup::kAbsent;
  *found = listing->NameAt(*like);
  return Lookup::kFound;
}

// Must run before the change: afterwards the stamp differs anyway, and an outdated listing could
// not be told from a current one.
FolderListings::Change FolderListings::Begin(const std::string& dir) {
  return Change{dir, Current(dir) != nullptr};
}

void FolderListings::End(const Change& change, std::string_view added, std::string_view removed) {
  auto kept = listings_.find(change.dir);
  if (kept == listings_.end()) return;
  // StampOf stores the folder's new stamp in the kept listing, which makes it current again. A
  // listing that was already outdated must not get that stamp, as it would hide the changes it
  // missed, so it is dropped.
  if (!change.was_current || !StampOf(change.dir, &kept->second.stamp)) {
    listings_.erase(kept);
    order_.remove(change.dir);
    return;
  }
  // Removing first leaves the entry in place when both names are the same.
  if (!removed.empty()) Remove(&kept->second, removed);
  if (!added.empty()) Add(&kept->second, added);
}

void FolderListings::Forget(const std::string& dir) {
  if (listings_.erase(dir) != 0) order_.remove(dir);
}

// Only identical names compare as equal, so a lower bound finds an exact name if it is listed.
// "AB" comes before "ab", and both before "ABC". Bytes compare unsigned, putting those above 0x7F
// after ASCII.
bool FolderListings::Before(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char ua = UpperChar(a[i]), ub = UpperChar(b[i]);
    if (ua != ub) return static_cast<unsigned char>(ua) < static_cast<unsigned char>(ub);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<uint32_t>::iterator FolderListings::LowerBound(Listing* listing,
                                                           std::string_view name) {
  return std::lower_bound(listing->order.begin(), listing->order.end(), name,
                          [listing](uint32_t entry, std::string_view key) {
                            return Before(listing->NameAt(entry), key);
                          });
}

std::vector<uint32_t>::iterator FolderListings::FirstLike(Listing* listing, std::string_view name) {
  // The upper-cased form comes first in byte order among the names equal
  // to it but for letter case, so the entries like `name` start right at it.
  auto at = LowerBound(listing, UpperCase(name));
  // The bound is only a position: a search for "read" may land on "README", so the name found
  // there is compared again.
  return at != listing->order.end() && EqualsIgnoreCase(listing->NameAt(*at), name)
             ? at
             : listing->order.end();
}

void FolderListings::Add(Listing* listing, std::string_view name) {
  auto at = LowerBound(listing, name);
  if (at != listing->order.end() && listing->NameAt(*at) == name) return;
  listing->order.insert(at, static_cast<uint32_t>(listing->names.size()));
  listing->names.append(name).push_back('\0');
}

void FolderListings::Remove(Listing* listing, std::string_view name) {
  auto at = LowerBound(listing, name);
  if (at == listing->order.end() || listing->NameAt(*at) != name) return;
  listing->order.erase(at);
  // The extra byte is the NUL. With three 3-byte names (12 bytes), the first removal gives 4 * 2 =
  // 8 and keeps the buffer; the second gives 16 and compacts it.
  listing->removed_bytes += name.size() + 1;
  if (listing->removed_bytes * 2 > listing->names.size()) Compact(listing);
}

void FolderListings::Compact(Listing* listing) {
  std::string names;
  names.reserve(listing->names.size() - listing->removed_bytes);
  // Each start is rewritten in place, so the sort order holds. The views point into the old
  // buffer, which must live until the loop is done.
  for (uint32_t& start : listing->order) {
    const std::string_view name = listing->NameAt(start);
    start = static_cast<uint32_t>(names.size());
    names.append(name).push_back('\0');
  }
  listing->names = std::move(names);
  listing->removed_bytes = 0;
}

}  // namespace lark
