#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rbbs/door_user_record.h"
#include "session/door_context.h"

namespace lark {

// What the packet control files and extras need to know of the caller that
// lives in the caller's door user record and in the call state of the
// extraction run.  The run fills it from the loaded record and passes it in.
//
// Taken from elsewhere, not from here: the caller's active conferences
// (IsConferenceActive), the per-conference standing (ConfUserRec,
// NetFlags of the U.LKS record, MainSecurity: the conference state), the
// conference definitions (Door().conferences) and NetUserType (the session).
struct PacketCaller {
  // OptionFlags bits used here.
  static constexpr uint8_t kNoBulletins = kOptionNoBulletins;
  static constexpr uint8_t kNoNewFileLists = kOptionNoNewFileLists;
  static constexpr uint8_t kOnlyActiveInControl = kOptionOnlyActiveInControl;

  uint8_t OptionFlags = 0;
  // The caller's last call as yymmdd.
  std::string LastLogon;
  // "Q" for QWK packets, "T" for text packets.
  std::string PacketFormat = "Q";
  // Marks a conference whose new-file listing went into this packet (the
  // NewFilesSent bitmap, read after a successful download to stamp the
  // caller's new-files date).  Empty: nothing is recorded.
  std::function<void(int conference)> mark_new_files_sent;

  bool Option(uint8_t bit) const { return (OptionFlags & bit) != 0; }
  bool NetworkNode() const { return Session().NetUserType != 0; }
  // The QWK form is written for "Q" callers and for every network node.
  bool QwkForm() const { return PacketFormat == "Q" || NetworkNode(); }
  // News, bulletins, new files, PRELOG and EPILOG go to every caller except
  // a network node that takes text packets.
  bool GetsExtras() const { return !(NetworkNode() && PacketFormat == "T"); }
};

}  // namespace lark
