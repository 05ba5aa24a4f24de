/*
 * Supplies what the scan of one conference needs around its message loop: opening and closing the
 * packet files, deciding what the caller wants, and ending the row on the screen. ScanRules fixes
 * its name and net flags at construction, while totals, the abort flag and MoreWaiting live in the
 * shared Extraction() state, which some functions here change.
 */
#include "qwk/conference_scan_parts.h"

#include <algorithm>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

bool ScanPacketFiles::Open(int conference, bool qwk_form) {
  int err = kOk;
  std::string target;
  if (qwk_form) {
    // `target` is set before each open, so that the error text names the file that failed.
    target = std::string(kMessagesFileName);
    err = OpenMessagesFile(&packet_);
    if (err == kOk) {
      target = ConferenceIndexName(conference);
      err = OpenConferenceIndexes(conference, &indexes_);
    }
    write_settings_ = SessionWriteSettings(conference);
  } else {
    target = TextMailFileName();
    err = OpenTextMailFile(&packet_);
    text_settings_ = SessionTextMailSettings(conference);
  }
  if (err == kOk) return true;
  std::string text = " Error " + std::to_string(err) + " opening " + target;
  PrintText(text);
  PrintLine(".  Please inform SysOp.");
  WriteLog("    " + text);
  Close(false);
  return false;
}

void ScanPacketFiles::Close(bool keep_empty_index) {
  packet_.reset();
  CloseConferenceIndexes(&indexes_, keep_empty_index);
}

// Keeps references to both arguments, which must outlive it. The net flags are copied from the
// current conference, so that conference has to be selected first.
ScanRules::ScanRules(const ExtractionCaller& caller, const ExtractionLimits& limits)
    : caller_(caller),
      limits_(limits),
      net_flags_(CurrentConf().DoorRecord.NetFlags()),
      me_(NameKey(Session().MessageName)) {}

bool ScanRules::IncludeOwn() const {
  return OwnIncludedByFlags(net_flags_, caller_.Option(ExtractionCaller::kNoOwnMessages));
}

bool ScanRules::IsOwn(const std::string& author) const {
  if (author == me_) return true;
  // A caller who writes as SYSOP is also recognised by his full name and by the configured sysop
  // message name.
  return me_ == "SYSOP" &&
         (author == NameKey(Session().FullName) || author == NameKey(Config().SysopMsgName));
}

bool ScanRules::PersonalOnlyHere() const {
  return PersonalOnlyByFlags(net_flags_, caller_.Option(ExtractionCaller::kPersonalOnly));
}

bool ScanRules::LimitReached(int conference_count) const {
  const int total = Extraction().TotalExtracted;
  // The smallest limit wins: with 1000, 200 and 50 for system, packet and conference, the 50th
  // message here stops the conference even if the run has only 120.
  return total >= limits_.system || conference_count >= limits_.conference ||
         total >= limits_.packet;
}

bool ScanRules::StopsAtLimit(int conference_count) const {
  if (!LimitReached(conference_count)) return false;
  Extraction().MoreWaiting = true;
  return true;
}

bool CallerAborts() {
  if (!CheckAbortKey()) return false;
  ExtractionState& state = Extraction();
  state.Aborted = true;
  state.TotalExtracted = 0;
  return true;
}

void ReportPacketWriteError(int conference, int16_t examined_before) {
  // If 118 was examined before and 120 could not be written, the value returns from 120 to 118.
  Conferences().Call(conference).ConfPacketHigh = examined_before;
  PrintText("\b");
  SetColor(Colour::kBrightRed);
  PrintLine("Error writing mail packet.  Please inform SysOp.");
  WriteLog(std::string(kIndent) + "Conf " + std::to_string(conference) +
           ": error writing mail packet");
}

void PrintScanSummary(int conference, std::string_view name, int count, int personal_count,
                      const ExtractionLimits& limits) {
  PrintText("\b");
  if (count > 0) {
    const std::string counts = PadLeft(std::to_string(count), 4) + " Message(s) - " +
                               PadLeft(std::to_string(personal_count), 4);
    PrintLine(counts + " to you.");
    std::string number = std::to_string(conference);
    WriteLog(std::string(kIndent) + "Conf " + PadRight(number, std::max<size_t>(4, number.size())) +
             " " + PadRight(name, 7) + ": " + counts + " to user");
  } else {
    PrintLine("     No new messages.");
  }
  // When both limits are equal, as when the caller set neither, this warning stays out.
  if (count >= limits.conference && limits.conference != limits.packet) {
    SetColor(Colour::kBrightRed);
    PrintLine(std::string(13, ' ') + "* Conference message limit reached! *");
  }
}

}  // namespace lark
