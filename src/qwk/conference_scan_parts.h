#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "qwk/extraction_run.h"
#include "qwk/qwk_index.h"
#include "qwk/qwk_message_writer.h"
#include "qwk/text_packet.h"
#include "rbbs/rbbs_message_file.h"

// What the scans of the two kinds of message base share within one
// extraction run: the packet files a conference writes to, the caller's
// selection rules, the checks between messages (abort key, limits), the
// packet write error, and the row's closing summary.
namespace lark {

// MESSAGES.DAT with the conference's index files (the QWK form), or the text
// mail file, open while one conference is scanned.
class ScanPacketFiles {
 public:
  // On failure prints and logs the error and leaves everything closed.
  bool Open(int conference, bool qwk_form);
  void Close(bool keep_empty_index);

  File& packet() { return *packet_; }
  QwkIndexFiles& indexes() { return indexes_; }
  const QwkWriteSettings& write_settings() const { return write_settings_; }
  const TextMailSettings& text_settings() const { return text_settings_; }

 private:
  std::unique_ptr<File> packet_;
  QwkIndexFiles indexes_;
  QwkWriteSettings write_settings_;
  TextMailSettings text_settings_;
};

// The caller's choices as they apply in the current conference.
class ScanRules {
 public:
  ScanRules(const ExtractionCaller& caller, const ExtractionLimits& limits);

  // Whether the caller's own messages go into the packet here.
  bool IncludeOwn() const;
  // Whether an author (upper-cased) is the caller.
  bool IsOwn(const std::string& author) const;
  // Whether only personal mail is taken here.
  bool PersonalOnlyHere() const;
  bool LimitReached(int conference_count) const;
  // LimitReached, and then the rest of the conference waits (MoreWaiting).
  bool StopsAtLimit(int conference_count) const;
  // The caller's message name, upper-cased.
  const std::string& me() const { return me_; }

 private:
  const ExtractionCaller& caller_;
  const ExtractionLimits& limits_;
  const uint8_t net_flags_;
  const std::string me_;
};

// Whether the caller pressed an abort key: the run is aborted, and nothing
// it extracted counts.  The scan closes its files and ends the row.
bool CallerAborts();

// The packet could not take the message just examined (a full disk): the
// conference's ConfPacketHigh goes back to `examined_before`, so that the
// pointer does not pass the message, and the caller and the log are told.
void ReportPacketWriteError(int conference, int16_t examined_before);

// Closes a conference's row: the counts or "No new messages.", a log line,
// and the conference-limit warning.
void PrintScanSummary(int conference, std::string_view name, int count, int personal_count,
                      const ExtractionLimits& limits);

}  // namespace lark
