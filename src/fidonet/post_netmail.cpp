#include "fidonet/post_netmail.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fidonet/choose_destination.h"
#include "fidonet/crash_packet.h"
#include "fidonet/netmail_options.h"
#include "fidonet/outbound_list.h"
#include "fidonet/sending_address.h"
#include "platform/plain_file.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "qwk/qwk_text_filter.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "reply/reply_filters.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"

namespace lark {

namespace {

constexpr int64_t kChunkBlocks = 20;
constexpr size_t kShortestOutboundPath = 3;
constexpr char kKludge = '\x01';
constexpr const char* kFilesLock = "LKFILES";

void Log(std::string_view line) { WriteLog(std::string(kIndent) + std::string(line)); }

void ShowWhite(std::string_view text) {
  SetColor(Colour::kWhite);
  PrintLine(text);
}

// The text of the message in chunks, each with its line separators made CR
// and NUL bytes made blanks.
class NetmailChunks {
 public:
  explicit NetmailChunks(const NetmailSource& source) : source_(source) {}

  // The next chunk; false at the end.  A read error ends the text there.
  bool Next(std::string* chunk) {
    if (source_.from_editor()) {
      if (done_) return false;
      done_ = true;
      *chunk = source_.text;
    } else {
      if (first_ >= source_.entry->text_blocks) return false;
      const ReplyHeadLines* head = first_ == 0 ? source_.head : nullptr;
      // The first read also covers the head lines, so that a whole chunk of
      // text (its first line the automatic address) follows them.
      const int64_t blocks =
          kChunkBlocks + (head ? static_cast<int64_t>(head->length / kQwkBlockSize) : 0);
      if (source_.reader->ReadText(*source_.entry, first_, blocks, chunk) != 0) return false;
      first_ += blocks;
      if (head) chunk->replace(0, std::min(head->length, chunk->size()), head->kept);
    }
    for (char& c : *chunk) {
      if (c == kLineSeparator) c = kCr;
      // One NUL ends the text of a stored and of a packed message; one
      // inside it would cut the message short and break the packet.
      if (c == '\0') c = ' ';
    }
    return true;
  }

 private:
  const NetmailSource& source_;
  int64_t first_ = 0;
  bool done_ = false;
};

std::string KludgeLines(const FidoAddress& to, const FidoAddress& from) {
  std::string k =
      std::string(1, kKludge) + "INTL " + ZoneNetNode(to) + " " + ZoneNetNode(from) + kCr;
  if (from.point > 0) k += std::string(1, kKludge) + "FMPT " + std::to_string(from.point) + kCr;
  if (to.point > 0) k += std::string(1, kKludge) + "TOPT " + std::to_string(to.point) + kCr;
  return k;
}

// The outbound directory of the destination's zone; false with the error
// shown and logged.
bool OutboundDirFor(int16_t zone, std::string* dir) {
  const std::string ob = Session().HomeDir + "\\LKSP.OB";
  switch (FindOutboundDir(Session().ObFilePath, zone, dir)) {
    case OutboundLookup::kNoList:
      ShowWhite("Error reading list of outbound directories!  Message aborted.");
      Log("** ERROR opening " + ob + ".");
      Log("Netmail message NOT posted.");
      return false;
    case OutboundLookup::kZoneNotListed:
      ShowWhite("Unable to locate path information for zone " + std::to_string(zone) +
                "!  Message aborted.");
      Log("** Unable to locate path information for zone " + std::to_string(zone) + ".");
      Log("Netmail message NOT posted.");
      return false;
    case OutboundLookup::kFound: break;
  }
  if (dir->size() < kShortestOutboundPath) {
    ShowWhite("Invalid path specified for outbound directory!  Message aborted.");
    Log("** Invalid outbound path '" + *dir + "' specified for zone " + std::to_string(zone));
    Log("Netmail message NOT posted.");
    return false;
  }
  // A folder that could not be made fails the message's own opening, which is reported.
  if (!Files().DirectoryExists(*dir)) IgnoreError(Files().MakeDirectory(*dir));
  return true;
}

void ReportPacketWriteError(CrashPacket* packet) {
  packet->Abandon();
  ShowWhite("Error while writing outbound message.  Message not posted!");
  Log("** Error writing outbound message");
  Log("Netmail message not posted.");
}

// One line added to a flow file; the mailer reads host paths, so an attached
// file is named by its host path.
bool AppendFlowLine(const std::string& path, const std::string& line) {
  std::unique_ptr<File> file;
  int rc = Files().OpenPlainFile(path, OpenMode::kAppend, &file);
  if (rc != 0 && IsOtherThanPlainFile(&Files(), path)) LogNotPlainFile(path);
  if (rc == 0) rc = WriteTextLine(file.get(), line);
  if (rc != 0) Log("** Error " + std::to_string(rc) + " writing " + path);
  return rc == 0;
}

std::string HostPathOf(const std::string& dos_path) {
  std::string host;
  return Files().HostPath(dos_path, &host) == 0 ? host : dos_path;
}

// What is written: the stored message's header and kludge lines, the
// caller's choices, the sending address and the origin line's text.
struct Netmail {
  const ConferenceRecord* conference = nullptr;
  MsgHeader header;
  NetmailChoice choice;
  FidoAddress from;
  std::string kludges;
};

// Starts the packed message in the destination's packet; false with the
// error shown and logged (nothing is left in the packet).
bool StartPackedMessage(const Netmail& m, const std::string& packet_path, CrashPacket* packet) {
  if (packet->Open(&Files(), packet_path, m.from, m.choice.destination, TheClock().Now()) != 0) {
    if (IsOtherThanPlainFile(&Files(), packet_path)) LogNotPlainFile(packet_path);
    ShowWhite("Error opening outbound mail packet!  Message aborted.");
    Log("** Error opening " + packet_path);
    Log("Netmail message not posted.");
    return false;
  }
  const std::string subject =
      m.choice.attach_path.empty() ? m.header.Subject() : BareFileName(m.header.Subject());
  const PackedMessage packed{m.from,
                             m.choice.destination,
                             m.choice.packet_attribute,
                             m.header.DateTime(),
                             m.header.ToUser(),
                             m.header.FromUser(),
                             subject};
  if (packet->Write(PackedMessageBytes(packed)) != 0) {
    ReportPacketWriteError(packet);
    return false;
  }
  return true;
}

// The bytes of the text go to the stored message and, for crash mail, to
// the packet as well.
class NetmailWriter {
 public:
  NetmailWriter(File* msg, CrashPacket* packet) : msg_(msg), packet_(packet) {}
  int StoredOnly(std::string_view bytes) {
    const int rc = msg_->WriteAt(at_, bytes);
    at_ += static_cast<int64_t>(bytes.size());
    return rc;
  }
  int Both(std::string_view bytes) {
    if (int rc = StoredOnly(bytes)) return rc;
    return packet_ ? packet_->Write(bytes) : 0;
  }

 private:
  File* msg_;
  CrashPacket* packet_;
  int64_t at_ = 0;
};

// The header, kludge lines and filtered text, ended by the tear and origin
// lines when the conference adds them, and a NUL.
int WriteBody(const Netmail& m, NetmailChunks& chunks, const std::string& first_chunk,
              NetmailWriter& out) {
  const ConferenceRecord& conference = *m.conference;
  if (int rc = out.StoredOnly(m.header.record().bytes())) return rc;
  // The packed copy carries the kludge lines too: without them a tosser
  // would give mail for a point to its boss node.
  if (int rc = out.Both(m.kludges)) return rc;
  ReplyTextFilter::Settings settings;
  settings.strip_escapes = IsYes(conference.StripAnsi);
  settings.seven_bit = IsYes(conference.SevenBitText);
  settings.fix_tear_lines = UpperCase(Trim(conference.FixTearLines)) != "N";
  settings.line_break = kCr;
  ReplyTextFilter filter(settings);
  std::string pending = filter.Feed(first_chunk);
  std::string chunk;
  while (chunks.Next(&chunk)) {
    if (int rc = out.Both(pending)) return rc;
    pending = filter.Feed(chunk);
  }
  std::string last = EndMsgText(pending + filter.Finish());
  if (IsYes(conference.AddOrigin)) {
    last += std::string("--- LKSP+ ") + kDoorVersion + kCr;
    last += " * Origin: " + ChooseTagLine(conference.Origin, Config().DefaultTagLine) + " (" +
            FullAddress(m.from) + ")" + kCr;
  }
  return out.Both(last + '\0');
}

void ReportOutboundFiles(const Netmail& m, const std::string& outbound, bool new_packet) {
  PrintLine(new_packet ? "Outbound message packet created."
                       : "Message appended to existing outbound packet.");
  const FidoAddress& to = m.choice.destination;
  if (!m.choice.attach_path.empty() && AppendFlowLine(outbound + "\\" + OutboundFileName(to, "clo"),
                                                      HostPathOf(m.choice.attach_path))) {
    PrintLine("File attach created.");
  }
  if (!m.choice.request_name.empty() &&
      AppendFlowLine(outbound + "\\" + OutboundFileName(to, "req"), m.choice.request_name)) {
    PrintLine("File request created.");
  }
}

// Writes the files under LKFILES; the message number in *number.
NetmailOutcome WriteNetmail(const Netmail& m, int conference, NetmailChunks& chunks,
                            const std::string& first_chunk, int* number) {
  // Looked up before the lock, which the lookup takes itself; a number
  // taken meanwhile is passed over when the file is created.
  *number = std::max(HighestMsgFileNumber(conference) + 1, kFirstNewMsgFileNumber);
  if (*number > kMaxMsgFileNumber) return NetmailOutcome::kFull;
  std::string outbound;
  if (m.choice.crash && !OutboundDirFor(m.choice.destination.zone, &outbound))
    return NetmailOutcome::kFailed;

  // Held while the outbound packet and the stored message are written.
  ScopedLock lock(kFilesLock);
  CrashPacket packet;
  CrashPacket* crash = m.choice.crash ? &packet : nullptr;
  if (crash && !StartPackedMessage(
                   m, outbound + "\\" + OutboundFileName(m.choice.destination, "cut"), crash)) {
    return NetmailOutcome::kFailed;
  }
  const std::string dir = MsgDirectoryOf(*m.conference);
  std::string msg_path = MsgFilePath(dir, *number);
  std::vector<std::string> not_plain;
  // The packed copy is finished before the stored one is numbered: a
  // stored message marked Sent is never left without its packed copy.
  NewMsgFile msg;
  int rc = msg.Create(dir);
  if (rc == 0) {
    NetmailWriter out(msg.file(), crash);
    rc = WriteBody(m, chunks, first_chunk, out);
    if (rc == 0 && crash) rc = crash->Finish();
    if (rc == 0) rc = msg.Publish(number, &msg_path, &not_plain);
  }
  for (const std::string& passed : not_plain) LogNotPlainFile(passed);
  if (rc == kFileAlreadyExists) {
    if (crash) crash->Abandon();
    return NetmailOutcome::kFull;
  }
  if (rc != 0) {
    // Nothing of the message is left behind: no part of a stored message
    // (the unfinished file goes with `msg`), no packed copy without one.
    if (crash) crash->Abandon();
    Log("Error " + std::to_string(rc) + " posting netmail msg " + msg_path);
    ShowWhite("     Error " + std::to_string(rc) + " - unable to post message in netmail area!");
    return NetmailOutcome::kFailed;
  }
  if (crash) ReportOutboundFiles(m, outbound, packet.is_new());
  return NetmailOutcome::kPosted;
}

// The stored message's header: the prepared names, subject and date, the
// addresses, and the attributes (Local always; Sent for crash mail, which
// the packet carries).
MsgHeader NetmailHeader(const MsgHeader& prepared, const NetmailChoice& c,
                        const FidoAddress& from) {
  MsgHeader h;
  h.SetFromUser(prepared.FromUser());
  h.SetToUser(prepared.ToUser());
  h.SetSubject(c.subject);
  h.SetDateTime(prepared.DateTime());
  const FidoAddress& to = c.destination;
  h.SetDestZone(to.zone), h.SetDestNet(to.net), h.SetDestNode(to.node), h.SetDestPoint(to.point);
  h.SetOrigZone(from.zone), h.SetOrigNet(from.net), h.SetOrigNode(from.node),
      h.SetOrigPoint(from.point);
  h.SetAttribute(static_cast<uint16_t>(c.attribute | kFidoLocal | (c.crash ? kFidoSent : 0)));
  return h;
}

}  // namespace

NetmailOutcome PostNetmail(int conference, const MsgHeader& prepared, const NetmailSource& source) {
  const ConferenceRecord record = Door().conferences.Get(conference);
  NetmailChunks chunks(source);
  std::string first;
  chunks.Next(&first);
  const size_t line_end = first.find(kCr);
  FidoAddress destination;
  bool automatic = AutomaticAddress(first.substr(0, line_end), &destination);
  if (automatic) first.erase(0, line_end == std::string::npos ? line_end : line_end + 1);

  PrintBlankLine();
  ShowWhite("* NETMAIL MESSAGE *");
  NetmailChoice choice;
  choice.subject = prepared.Subject();
  choice.attribute = prepared.Attribute() & kFidoPrivate;
  choice.destination = destination;
  for (;;) {
    if (!automatic) {
      const DialogueEnd end = AskNetmailOptions(record, &choice);
      if (end == DialogueEnd::kAborted) return NetmailOutcome::kAborted;
      if (end == DialogueEnd::kFailed) return NetmailOutcome::kFailed;
    }
    if (!ChooseDestination(&automatic, &choice.destination)) return NetmailOutcome::kAborted;
    ShowNetmailSummary(prepared.ToUser(), choice);
    if (automatic) break;
    const char answer = ConfirmNetmail();
    if (answer == 'N') return NetmailOutcome::kAborted;
    if (answer == 'Y') break;
  }

  Netmail m;
  m.conference = &record;
  m.choice = choice;
  m.from = ChooseSendingAddress(record, choice.destination.zone);
  m.header = NetmailHeader(prepared, choice, m.from);
  m.kludges = KludgeLines(choice.destination, m.from);
  int number = 0;
  NetmailOutcome written = NetmailOutcome::kFailed;
  // Once confirmed, the netmail is written whole, whatever the carrier does.
  FinishDespiteCarrierLoss([&] { written = WriteNetmail(m, conference, chunks, first, &number); });
  if (written != NetmailOutcome::kPosted) return written;
  PrintLine("Message #" + std::to_string(number) + " posted in netmail area.");
  RefreshMsgDirIndex(conference);
  if (source.from_editor()) WaitSeconds(2);
  return NetmailOutcome::kPosted;
}

}  // namespace lark
