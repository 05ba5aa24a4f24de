/*
 * Runs the dialogue that fills a NetmailChoice, then shows and confirms the result.
 * AskNetmailOptions settles crash or normal first, because the file questions and the crash and
 * file bits of both attribute words depend on it, and asks about privacy last. ShowNetmailSummary
 * only reads the finished choice, and ConfirmNetmail returns the caller's decision without
 * touching it. Aborts are shown to the caller and logged here, so the return value only has to
 * steer what happens next.
 */
#include "fidonet/netmail_options.h"

#include "fidonet/crash_packet.h"
#include "fidonet/message/fido_message.h"
#include "fidonet/netmail_question.h"
#include "platform/text.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

std::string CrashOrNormal(char k) { return k == 'C' ? "Crash" : "Normal"; }
std::string YesOrNo(char k) { return k == 'Y' ? "Yes" : "No"; }
// Enter arrives as 0 and, like an unknown key, echoes "Yes"; this has to match the default that
// ConfirmNetmail returns.
std::string ConfirmWord(char k) { return k == 'N' ? "No" : k == 'M' ? "Modify" : "Yes"; }

bool AtSysopLevel() { return Session().ConferenceSecurity >= Config().SysopSecurity; }

void UserAbort(std::string_view log_line) {
  SetColor(Colour::kWhite);
  PrintLine("*USER ABORT* - netmail message not posted!");
  WriteLog(std::string(kIndent) + std::string(log_line));
}

// The file attach and file request questions of crash mail; false when the
// caller aborted.
bool AskFileOptions(NetmailChoice* c) {
  if (AskLetter("File attach Y/[N]? ", YesOrNo) == 'Y') {
    const std::string path =
        UpperCase(AskText("Path\\Filename to attach ([ENTER] accepts): ", 72, c->subject));
    // Enter accepts the offered subject, so the path is empty only when the line was cleared or
    // there was no subject to offer.
    if (path.empty()) {
      UserAbort("Aborted posting of netmail message.");
      return false;
    }
    // A missing file only brings a warning; the attachment is still recorded.
    if (!Files().FileExists(path)) {
      SetColor(Colour::kYellow);
      PrintLine("Caution!  File " + path + " does not exist.");
    }
    // For an attachment the subject carries the full path. The stored and the packed message have
    // separate attribute words, so both get their own bit.
    c->subject = c->attach_path = path;
    c->attribute |= kFidoFileAttach;
    c->packet_attribute |= kPacketFileAttach;
    return true;
  }
  // Reached only when no file is attached, so one message cannot hold both an attachment and a
  // request, which share the subject field.
  if (AskLetter("File request Y/[N]? ", YesOrNo) == 'Y') {
    SetColor(Colour::kWhite);
    PrintLine("Verification of path\\filename is up to you!");
    const std::string name =
        UpperCase(AskText("Name to request ([ENTER] accepts): ", 72, c->subject));
    if (name.empty()) {
      UserAbort("User aborted posting of netmail message.");
      return false;
    }
    c->subject = c->request_name = name;
    c->attribute |= kFidoFileRequest;
    c->packet_attribute |= kPacketFileRequest;
  }
  return true;
}

void AskPrivate(const ConferenceRecord& conference, NetmailChoice* c) {
  // Where the conference does not allow private mail, a caller below sysop level is not asked and
  // the bit stays as it came in.
  if (!IsYes(conference.PrivateAllowed) && !AtSysopLevel()) return;
  const bool now = (c->attribute & kFidoPrivate) != 0;
  // Enter, or a letter other than Y and N, matches neither branch below and leaves the current
  // setting, the one named in the prompt.
  const char answer =
      AskLetter(std::string("Private message Y/N ([ENTER] = ") + (now ? "Y)? " : "N)? "), YesOrNo);
  if (answer == 'Y') {
    c->attribute |= kFidoPrivate;
    if (c->crash) c->packet_attribute |= kPacketPrivate;
  } else if (answer == 'N') {
    c->attribute &= static_cast<uint16_t>(~kFidoPrivate);
    c->packet_attribute &= static_cast<uint16_t>(~kPacketPrivate);
  }
}

void SummaryLine(std::string_view label, std::string_view value) {
  SetColor(Colour::kGrey);
  PrintText(label);
  SetColor(Colour::kBrightCyan);
  PrintLine(value);
}

}  // namespace

std::string BareFileName(const std::string& path) {
  // The colon is included for paths with a drive but no directory: "C:A.ZIP" gives "A.ZIP". A path
  // ending in a separator gives an empty name.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

DialogueEnd AskNetmailOptions(const ConferenceRecord& conference, NetmailChoice* c) {
  // Below sysop level the && skips the question and the message is normal. Enter also means
  // normal.
  c->crash =
      AtSysopLevel() && AskLetter("Send message [N]ormally or C)rash? ", CrashOrNormal) == 'C';
  // Checked before the file questions, so the caller does not answer them for a message that
  // cannot be sent.
  if (c->crash && !Files().FileExists(Session().ObFilePath)) {
    SetColor(Colour::kWhite);
    PrintLine("List of outbound directories not found!  Unable to post crash message.");
    WriteLog(std::string(kIndent) + Session().HomeDir + "\\LKSP.OB not found!");
    WriteLog(std::string(kIndent) + "Unable to post netmail message.");
    return DialogueEnd::kFailed;
  }
  c->packet_attribute = 0;
  // Keeps the private bit as the default for AskPrivate and clears the others, so the dialogue can
  // run again on the same choice without old crash or file bits: 0x0013 becomes 0x0001. The Local
  // bit is cleared too.
  c->attribute &= kFidoPrivate;
  c->attach_path.clear();
  c->request_name.clear();
  if (c->crash) {
    c->attribute |= kFidoCrash;
    c->packet_attribute |= kPacketCrash;
    if (!AskFileOptions(c)) return DialogueEnd::kAborted;
  }
  AskPrivate(conference, c);
  return DialogueEnd::kPost;
}

void ShowNetmailSummary(const std::string& to_user, const NetmailChoice& c) {
  PrintBlankLine();
  SummaryLine("  Message to: ", to_user + " @ " + FullAddress(c.destination));
  // With an attachment the subject is a path, so its bare file name is shown here and the full
  // path on the file attach line.
  SummaryLine("     Subject: ",
              TrimFieldRight(c.attach_path.empty() ? c.subject : BareFileName(c.subject)));
  SummaryLine(" Type of msg: ", c.crash ? "Crash" : "Normal");
  SummaryLine("     Private: ", (c.attribute & kFidoPrivate) ? "Yes" : "No");
  SummaryLine(" File attach: ", c.attach_path.empty() ? "No" : c.attach_path);
  SummaryLine("File request: ", c.request_name.empty() ? "No" : c.request_name);
}

char ConfirmNetmail() {
  PrintBlankLine();
  const char answer = AskLetter("Post Message [Y]es, N)o, or M)odify? ", ConfirmWord);
  if (answer == 'N') {
    SetColor(Colour::kWhite);
    PrintLine("*USER ABORT* - Netmail message not posted!");
    WriteLog(std::string(kIndent) + "User aborted posting of netmail message.");
    return 'N';
  }
  // Anything but N and M posts the message, Enter included.
  return answer == 'M' ? 'M' : 'Y';
}

}  // namespace lark
