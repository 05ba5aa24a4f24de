#pragma once

// The boards of the whole-program benchmark: N conferences of 5,000
// messages each, N conferences holding few messages besides a given number of
// new ones in all, or one RBBS-PC conference with nothing new followed by
// *.MSG echo areas, built once into a cache folder with rbbstool, larkcfg and
// the generated message files, and copied fresh for every run of the door.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "echo_board.h"

namespace lark::bench {

inline constexpr int kBoardMessages = 5000;  // per conference
// New messages for the caller: 20 per conference, fewer on a board so large
// that 8,000 would be passed (a packet holds at most 9,999).
inline constexpr int kBoardMostNew = 8000;
inline constexpr int kMaxPacketMessages = 9999;
inline int BoardNewMessages(int conferences) { return std::min(20, kBoardMostNew / conferences); }
// On a board of few messages, the old messages in front of each
// conference's new ones.
inline constexpr int kLightBoardOldMessages = 20;
inline constexpr int kBoardReplies = 5000;
// The replies of an echo board's reply packet, shared out over its areas.
inline constexpr int kEchoBoardReplies = 2000;
inline constexpr const char* kBoardCaller = "JOHN SMITH";
inline constexpr const char* kBoardPacketId = "BENCH";
// The subject of the last reply of a reply packet: its summary line in the
// door's log marks the end of the posting.
inline constexpr const char* kLastReplySubject = "LAST OF THE REPLIES";

class DoorBoard {
 public:
  // The board of `conferences` conferences under `cache_root`, built there
  // first when missing; `tools_dir` holds rbbstool and larkcfg.  With
  // `new_messages` above 0 each conference holds kLightBoardOldMessages old
  // messages and its share of `new_messages` new ones, instead of 5,000.
  DoorBoard(const std::string& cache_root, const std::string& tools_dir, int conferences,
            int new_messages = 0);
  // The board of the echo areas.
  DoorBoard(const std::string& cache_root, const std::string& tools_dir, const EchoAreas& echo);

  int conferences() const { return conferences_; }  // RBBS-PC conferences
  bool echo() const { return echo_.areas > 0; }
  // "200", "200/4000" for 4,000 new messages on few, or "20x500" for echo
  // areas.
  std::string Label() const;
  // The messages a local /A call extracts.
  int NewMessages() const;
  const std::string& dir() const { return dir_; }
  std::vector<std::string> MessageFiles() const;  // host paths
  std::vector<std::string> UserFiles() const;     // of the RBBS-PC conferences
  int64_t MessageBytes() const;
  // The replies of the board's reply packets, and the conferences they go
  // to: the RBBS-PC conferences, or on an echo board its areas.
  int Replies() const { return echo() ? kEchoBoardReplies : kBoardReplies; }
  int ReplyConferences() const { return echo() ? echo_.areas : conferences_; }
  // Host paths of the message files an import's replies became, in the
  // echo areas (numbers after the board's own); empty on an RBBS-PC board.
  std::vector<std::string> PostedEchoFiles(const std::string& run_dir) const;

  // A fresh copy of the board in `run_dir` (emptied first): the message
  // files hard-linked when `writable_bases` is false, copied when the run
  // posts into them.
  void CopyTo(const std::string& run_dir, bool writable_bases) const;
  // Puts the caller's pointers of a run back as they were and removes its
  // packet and log, keeping everything else the run wrote (the echo areas'
  // indexes).
  void RestorePointers(const std::string& run_dir) const;

  // Host path of the cached reply packet (BENCH.REP) of Replies() replies,
  // shared out evenly over ReplyConferences(), either conference by
  // conference or alternating between conferences.
  std::string ReplyPacket(bool alternating) const;

 private:
  const char* CacheVersion() const;
  void OpenOrBuild(const std::string& tools_dir);
  void Build(const std::string& tools_dir) const;
  int RbbsMessages() const;      // per RBBS-PC conference
  int NewPerConference() const;  // of an RBBS-PC conference
  void WriteReplyPacket(bool alternating) const;

  int conferences_;
  int light_new_ = 0;  // new messages in all on a board of few messages
  EchoAreas echo_;
  std::string dir_;
};

}  // namespace lark::bench
