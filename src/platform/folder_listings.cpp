#include "platform/folder_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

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
    if (name != "." && name != "..") Add(&listing, name);
  }
  closedir(d);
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

bool FolderListings::FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found) {
  Listing* listing = Current(dir);
  if (listing == nullptr) listing = Read(dir);
  if (listing == nullptr) return false;
  auto same = listing->by_upper.find(UpperCase(name));
  if (same == listing->by_upper.end() || same->second.empty()) return false;
  *found = same->second.front();
  return true;
}

FolderListings::Change FolderListings::Begin(const std::string& dir) {
  return Change{dir, Current(dir) != nullptr};
}

void FolderListings::End(const Change& change, std::string_view added, std::string_view removed) {
  auto kept = listings_.find(change.dir);
  if (kept == listings_.end()) return;
  if (!change.was_current || !StampOf(change.dir, &kept->second.stamp)) {
    listings_.erase(kept);
    order_.remove(change.dir);
    return;
  }
  if (!removed.empty()) Remove(&kept->second, removed);
  if (!added.empty()) Add(&kept->second, added);
}

void FolderListings::Add(Listing* listing, std::string_view name) {
  std::vector<std::string>& names = listing->by_upper[UpperCase(name)];
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.emplace(at, name);
}

void FolderListings::Remove(Listing* listing, std::string_view name) {
  auto same = listing->by_upper.find(UpperCase(name));
  if (same == listing->by_upper.end()) return;
  std::erase(same->second, name);
  if (same->second.empty()) listing->by_upper.erase(same);
}

}  // namespace lark
