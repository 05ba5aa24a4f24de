#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rbbs/msgdir_files.h"
#include "session/door_config.h"

// The index of a message-directory conference: the file Name + "U.NDX" in
// the conference's directory, one 4-byte entry per message file (its number,
// then its message key high byte first), in increasing number order.  Callers'
// pointers in these conferences are keys, so they survive a renumbering of
// the directory by another program: the index is rebuilt when its last entry
// no longer matches its file, and the key then finds the message's new number.
namespace lark {

inline constexpr size_t kMsgDirIndexEntrySize = 4;

struct MsgDirEntry {
  int number = 0;
  int16_t key = 0;
};

// Where a conference's message files and index are.
struct MsgDirPlace {
  std::string dir;         // upper-cased, ending in "\"
  std::string index_path;  // dir + Name + "U.NDX"
  bool netmail = false;    // the netmail area: its 1.MSG is a message

  FirstMsgFile first_file() const {
    return netmail ? FirstMsgFile::kMessage : FirstMsgFile::kHighWaterMark;
  }
};

MsgDirPlace MsgDirPlaceOf(const ConferenceRecord& conference);
MsgDirPlace MsgDirPlaceOf(int conference);

// The whole index in one read; empty when it is missing or unreadable.
std::vector<MsgDirEntry> ReadMsgDirIndex(const MsgDirPlace& place);

// Makes sure a valid index exists, rebuilding it from the directory when it
// is missing, shorter than 5 bytes, or its last entry no longer matches.
// Building and deleting happen under "LKFILES"; a directory without message
// files leaves no index.
void BuildMsgDirIndex(const MsgDirPlace& place);
// Appends the message files written since the last entry, or rebuilds the
// index when that entry no longer matches its file.
void RefreshMsgDirIndex(const MsgDirPlace& place);

// Posting a message, with "LKFILES" held from NextMsgFileNumber to
// IndexNewMsgFile: the number after the area's highest message (from what
// this call's last post left, while the index and that message are as it left
// them; else from the index, refreshed), then the new file's entry, appended
// when it is that number, else the index refreshed.  One refresh at most per
// post, none while the door is the area's only writer.
int NextMsgFileNumber(const MsgDirPlace& place);
void IndexNewMsgFile(const MsgDirPlace& place, int number, int16_t key);

// Each of these refreshes the index first (NumberForKey does not).
int HighestMsgFileNumber(const MsgDirPlace& place);
// The lowest message: in an echo area 1.MSG is the tosser's high-water mark
// and never a message.
int LowestMsgFileNumber(const MsgDirPlace& place);
// The number of the last entry with this key, 0 for key 0 or none.
int NumberForKey(const MsgDirPlace& place, int16_t key);
int16_t KeyForNumber(const MsgDirPlace& place, int number);

// The same on a conference by number.  BuildMsgDirIndex and the pointer
// lookup also make the caller a member (AddMsgDirMember).
void BuildMsgDirIndex(int conference);
void RefreshMsgDirIndex(int conference);
int HighestMsgFileNumber(int conference);
int LowestMsgFileNumber(int conference);
int NumberForKey(int conference, int16_t key);
int16_t KeyForNumber(int conference, int number);
// The number of the message the caller's stored pointer key designates.
int CurrentPointerNumber(int conference);
// The key a pointer set to message `number` stores: the key of that message,
// or of the nearest existing one at most 10 numbers below; 0 when none (and
// for number 0, no message read).
int16_t KeyAtOrBelow(int conference, int number);

}  // namespace lark
