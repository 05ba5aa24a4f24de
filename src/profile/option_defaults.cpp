#include "profile/option_defaults.h"

#include <memory>

#include "platform/text_file.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/side_files.h"

namespace lark {

namespace {

// The first character of line n (from 1), or 0 when the line is missing or
// empty.
char FirstCharOfLine(const std::vector<std::string>& lines, size_t n) {
  if (n > lines.size() || lines[n - 1].empty()) return 0;
  return lines[n - 1][0];
}

uint8_t WithBit(uint8_t flags, uint8_t bit, bool on) {
  return on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
}

// "Y" sets, "N" clears, anything else leaves the bit.
uint8_t YesNoBit(uint8_t flags, uint8_t bit, char c) {
  if (c == 'Y') return WithBit(flags, bit, true);
  if (c == 'N') return WithBit(flags, bit, false);
  return flags;
}

// Lines that say whether something is sent: "N" sets the "not sent" bit,
// "Y" clears it.
uint8_t NotSentBit(uint8_t flags, uint8_t bit, char c) {
  return YesNoBit(flags, bit, c == 'N' ? 'Y' : c == 'Y' ? 'N' : c);
}

// The defaults file's lines, or false when it does not exist or cannot be
// read.
bool ReadDefaultsFile(std::vector<std::string>* lines) {
  const std::string path = SideFilePath(".OPT");
  if (!Files().FileExists(path)) return false;
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) return false;
  TextFileReader reader(file.get());
  std::string line;
  while (reader.ReadLine(&line)) lines->push_back(line);
  return true;
}

}  // namespace

void ApplyOptionDefaults(const std::vector<std::string>& lines, DoorUserRecord* record) {
  auto c = [&](size_t n) { return FirstCharOfLine(lines, n); };
  uint8_t options = record->OptionFlags();
  uint8_t more = record->MoreFlags();
  record->SetPacketFormat(c(1) == 'T' ? 'T' : 'Q');
  more = WithBit(more, kMoreAllIsPersonal, c(2) == 'Y');
  options = YesNoBit(options, kOptionPersonalOnly, c(3));
  options = YesNoBit(options, kOptionAbortIfEmpty, c(4));
  options = NotSentBit(options, kOptionNoBulletins, c(5));
  options = NotSentBit(options, kOptionNoNewFileLists, c(6));
  options = YesNoBit(options, kOptionAskBeforeSending, c(7));
  // A blank protocol would make the defaults apply again at every showing
  // of the menu, undoing the caller's changes.
  const char protocol = c(8);
  record->SetProtocol(protocol == 0 || protocol == ' ' ? 'N' : protocol);
  more = WithBit(more, kMoreUpdateAfterDownload, c(9) == 'Y');
  more = WithBit(more, kMoreUpdateAfterReading, c(10) == 'Y');
  options = YesNoBit(options, kOptionTurboKeys, c(11));
  options = YesNoBit(options, kOptionOnlyActiveInControl, c(12));
  record->SetOptionFlags(options);
  record->SetMoreFlags(more);
}

void ApplyBuiltInOptions(DoorUserRecord* record) {
  record->SetProtocol('N');
  record->SetPacketFormat('Q');
  record->SetArchiver(Config().DefaultArchiver);
  record->SetMoreFlags(record->MoreFlags() | kMoreUpdateAfterDownload | kMoreUpdateAfterReading);
}

void GiveInitialOptionsWhenUnset() {
  ProfileState& p = Profile();
  DoorUserRecord& r = p.record;
  if (r.Protocol() != ' ' && r.Protocol() != '\0') return;
  std::vector<std::string> lines;
  if (ReadDefaultsFile(&lines)) {
    ApplyOptionDefaults(lines, &r);
    p.AllIsPersonal = (r.MoreFlags() & kMoreAllIsPersonal) != 0;
    Session().TurboKeys = (r.OptionFlags() & kOptionTurboKeys) != 0;
  } else {
    ApplyBuiltInOptions(&r);
    p.AllIsPersonal = false;
  }
  p.PacketLimit = p.ConferenceLimit = Config().MaxMessages;
  r.SetMaxPerPacket(0);
  r.SetMaxPerConference(0);
}

}  // namespace lark
