#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/env.h"
#include "session/locks.h"

namespace lark {

// Stamps messages to the caller as received: today's stamp in an RBBS-PC
// header (keeping the message file open and "MESSAGE" held while the
// conference stays the same), or one more read counted in a *.MSG file.
// Each message marked shows its number; one that cannot be reached is
// reported and the rest are marked.
class ReceivedMarker {
 public:
  // Every message gets the same stamp.  With `headed`, each conference
  // starts with its number and name on a line of its own.
  ReceivedMarker(const LocalDateTime& stamp, bool headed);
  ~ReceivedMarker();
  ReceivedMarker(const ReceivedMarker&) = delete;
  ReceivedMarker& operator=(const ReceivedMarker&) = delete;

  // `where` is the header's offset in the message file, or the *.MSG file
  // number.
  void Mark(int conference, int64_t where);

 private:
  void Heading(int conference) const;
  void OpenConference(int conference);
  void StampHeader(int64_t offset);
  void CountRead(int64_t number);
  void CloseConference();

  const std::string date_;
  const std::string time_;
  const bool headed_;
  int conference_ = 0;
  std::string name_;
  std::string path_;
  std::unique_ptr<ScopedLock> lock_;  // "MESSAGE" while a conference is open
  std::unique_ptr<File> file_;
};

}  // namespace lark
