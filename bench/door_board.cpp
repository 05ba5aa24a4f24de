/*
 * Generates a complete bulletin board on disk, keeps it in a cache folder, and hands out run
 * copies that a door can change. Both constructors choose a folder name from the board's shape and
 * then either accept the folder or rebuild it whole. The counting methods are the common source
 * for the generated files, the caller's last-read pointer and the totals a benchmark checks, so
 * they must agree with each other. Conference numbers run from 1 through the RBBS-PC conferences
 * and on into the echo areas; the configuration, the activity flags and the replies all rely on
 * that numbering. CopyTo must come before RestorePointers, which only overwrites part of an
 * existing run folder.
 */
#include "door_board.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "bench_message_file.h"
#include "qwk/qwk_header.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_record.h"

namespace lark::bench {

namespace {

namespace fs = std::filesystem;

// Bump when the generated layout changes, so an old cache is rebuilt (the
// echo boards have their own, so that the large RBBS-PC boards are kept when
// only the echo boards change).
constexpr const char* kCacheVersion = "door-board v4";
constexpr const char* kEchoCacheVersion = "door-board v4, echo replies";
// The RBBS-PC conference in front of the echo areas: all of it read.
constexpr int kEchoBoardRbbsMessages = 100;

// Pads to three digits: 7 gives C007, 200 gives C200. The min keeps the unsigned subtraction from
// wrapping, so 1000 simply becomes C1000. The name is also the stem of the conference's files.
std::string ConferenceName(int n) {
  std::string digits = std::to_string(n);
  return 'C' + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

// A nonzero status throws, which ends a build before its COMPLETE marker is written.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
  // quote added and the quoting reopened: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The C: paths are the door's view: the benchmarks map drive C to the run folder, so C:\RBBS is
// the RBBS folder of the copy.
std::string ConfigText(int conferences, const EchoAreas& echo) {
  std::string text =
      "[door]\n"
      "BbsName = Larkspur Bench Board\n"
      "SysopMsgName = JOHN SMITH\nSysopFirstName = JOHN\nSysopLastName = SMITH\n"
      "SysopSecurity = 100\nLocalSecurity = 10\nLocalGraphics = 2\n"
      "PacketId = " +
      std::string(kBoardPacketId) +
      "\n"
      "DefaultArchiver = ZIP\nLogDir = C:\\LARK\\\nDoorFilesDir = C:\\LARK\\\n"
      "XferEnvVar = DSZLOG\nNetworkKind = N\nCommMethod = N\nUseCurrentDate = N\n"
      "HangupAllowed = Y\nOnlineMessaging = Y\nMaxMessages = 9999\n";
  for (int n = 1; n <= conferences; ++n) {
    const std::string name = ConferenceName(n);
    text += "\n[conference " + std::to_string(n) + "]\nName = " + name + "\n";
    text += "UserFile = C:\\RBBS\\" + name + "U.DEF\nMsgFile = C:\\RBBS\\" + name + "M.DEF\n";
    text +=
        "ReadSecurity = 1\nPostSecurity = 1\nBaseType = N\nJoinAllowed = Y\nAliasFile = NONE\n"
        "PrivateAllowed = Y\nOrigin = NONE\n";
  }
  return text + EchoAreaConfig(echo, conferences + 1);
}

// The caller's door user record: every conference active, ZIP packets sent
// with Zmodem, pointers advanced after a download.
std::string DoorUserFile(int conferences) {
  DoorUserRecord record = DoorUserRecord::New();
  record.SetName(kBoardCaller);
  record.SetPacketFormat('Q');
  record.SetProtocol('Z');
  record.SetMoreFlags(kMoreUpdateAfterDownload);
  record.SetArchiver("ZIP");
  record.SetLastLogon("261201");
  std::string flags(kFlagBlockSize, '\0');
  // One bit per conference, lowest bit first, with n counted from 0: conference 10 has n = 9 and
  // sets bit 1 of byte 1.
  for (int n = 0; n < conferences; ++n)
    flags[static_cast<size_t>(n / 8)] |= static_cast<char>(1 << (n % 8));
  return DoorUserFileHeader::New(1).record().bytes() + record.record().bytes() + flags;
}

// Gives n % 8 + 1 lines, each ended by the byte 0xE3, then pads with blanks to whole 128-byte
// blocks. Reply 2 has three lines of 63 bytes, 189 in all, padded to 256.
std::string ReplyText(int n) {
  std::string text;
  for (int line = 0; line <= n % 8; ++line)
    text += "Reply " + std::to_string(n) + " line " + std::to_string(line) +
            " with some words to fill it out to a usual width\xE3";
  text.resize((text.size() + 127) / 128 * 128, ' ');
  return text;
}

}  // namespace

DoorBoard::DoorBoard(const std::string& cache_root, const std::string& tools_dir, int conferences,
                     int new_messages)
    : conferences_(conferences), light_new_(new_messages) {
  dir_ = cache_root + "/board-" + std::to_string(conferences);
  if (light_new_ > 0) dir_ += "-new" + std::to_string(light_new_);
  OpenOrBuild(tools_dir);
}

// Label() reads echo_ while dir_ is being initialized, so echo_ must stay declared before dir_ in
// the class.
DoorBoard::DoorBoard(const std::string& cache_root, const std::string& tools_dir,
                     const EchoAreas& echo)
    : conferences_(1), echo_(echo), dir_(cache_root + "/board-echo-" + Label()) {
  OpenOrBuild(tools_dir);
}

// A missing marker, from no build or one that broke off, and a stamp of another version both lead
// to a full rebuild.
void DoorBoard::OpenOrBuild(const std::string& tools_dir) {
  std::ifstream marker(dir_ + "/COMPLETE");
  std::string stamp;
  if (std::getline(marker, stamp) && stamp == CacheVersion()) return;
  Build(tools_dir);
}

const char* DoorBoard::CacheVersion() const { return echo() ? kEchoCacheVersion : kCacheVersion; }

std::string DoorBoard::Label() const {
  if (echo()) return std::to_string(echo_.areas) + "x" + std::to_string(echo_.messages);
  return std::to_string(conferences_) + (light_new_ > 0 ? "/" + std::to_string(light_new_) : "");
}

int DoorBoard::RbbsMessages() const {
  if (echo()) return kEchoBoardRbbsMessages;
  return light_new_ > 0 ? kLightBoardOldMessages + NewPerConference() : kBoardMessages;
}

// The division drops the remainder: 4,000 new messages over 300 conferences are 13 each.
int DoorBoard::NewPerConference() const {
  if (echo()) return 0;
  return light_new_ > 0 ? light_new_ / conferences_ : BoardNewMessages(conferences_);
}

// Multiplies the rounded share back, so the total matches what was generated (300 conferences of
// 13 give 3,900, not 4,000). An echo board of 20x500 would have 10,000 and is capped at 9,999.
int DoorBoard::NewMessages() const {
  if (echo()) return std::min(echo_.areas * echo_.messages, kMaxPacketMessages);
  return conferences_ * NewPerConference();
}

void DoorBoard::Build(const std::string& tools_dir) const {
  fs::remove_all(dir_);
  fs::create_directories(dir_ + "/RBBS");
  fs::create_directories(dir_ + "/LARK");
  // One user file is made as a template and copied for each conference, which saves two tool runs
  // per conference.
  const std::string users = dir_ + "/RBBS/USERS.TMP";
  Run(Quoted(tools_dir + "/rbbstool/rbbstool") + " create-users " + Quoted(users) +
      " 16 >/dev/null");
  // The last-read pointer stands at the end of the old messages: 5,000 - 20 = 4,980 on a board of
  // 200 conferences, and all 100 on an echo board.
  Run(Quoted(tools_dir + "/rbbstool/rbbstool") + " add-user " + Quoted(users) + " '" +
      kBoardCaller + "' --security 10 --last-read " +
      std::to_string(RbbsMessages() - NewPerConference()) + " >/dev/null");
  // The fixed seed makes rebuilds repeatable; the one generator runs on through all conferences.
  std::mt19937 random(20261223);
  for (int n = 1; n <= conferences_; ++n) {
    const std::string name = dir_ + "/RBBS/" + ConferenceName(n);
    WriteBenchMessageFile(name + "M.DEF", RbbsMessages(), kBoardCaller, random);
    fs::copy_file(users, name + "U.DEF");
  }
  // CopyTo takes everything in this folder, so the template must not stay behind.
  fs::remove(users);
  WriteEchoAreas(dir_, echo_, kBoardCaller);
  WriteFile(dir_ + "/LARK/LKSP.CFG.TXT", ConfigText(conferences_, echo_));
  Run(Quoted(tools_dir + "/larkcfg/larkcfg") + " compile " + Quoted(dir_ + "/LARK/LKSP.CFG.TXT") +
      " " + Quoted(dir_ + "/LARK/LKSP.CFG") + " >/dev/null");
  // The echo areas count as conferences here too, numbered after the RBBS-PC ones.
  WriteFile(dir_ + "/LARK/LUSR.LKS", DoorUserFile(conferences_ + echo_.areas));
  WriteFile(dir_ + "/LARK/LKSP.ARL",
            "PKZip,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
  WriteFile(dir_ + "/LARK/DORINFO1.DEF",
            "LARKSPUR BENCH BOARD\r\nJOHN\r\nSMITH\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
            "SMITH\r\nSPRINGFIELD\r\n0\r\n10\r\n600\r\n0\r\n");
  WriteReplyPacket(false);
  WriteReplyPacket(true);
  // Must stay the last step: the marker vouches for everything written above.
  WriteFile(dir_ + "/COMPLETE", std::string(CacheVersion()) + "\n");
}

// These are paths in the cache, not in a run folder. The order is fixed, and door_runs pairs sizes
// taken before and after a run by position.
std::vector<std::string> DoorBoard::MessageFiles() const {
  std::vector<std::string> files;
  for (int n = 1; n <= conferences_; ++n)
    files.push_back(dir_ + "/RBBS/" + ConferenceName(n) + "M.DEF");
  for (std::string& f : EchoMessageFiles(dir_, echo_)) files.push_back(std::move(f));
  return files;
}

std::vector<std::string> DoorBoard::UserFiles() const {
  std::vector<std::string> files;
  for (int n = 1; n <= conferences_; ++n)
    files.push_back(dir_ + "/RBBS/" + ConferenceName(n) + "U.DEF");
  return files;
}

int64_t DoorBoard::MessageBytes() const {
  int64_t bytes = 0;
  for (const std::string& file : MessageFiles()) bytes += static_cast<int64_t>(fs::file_size(file));
  return bytes;
}

std::vector<std::string> DoorBoard::PostedEchoFiles(const std::string& run_dir) const {
  std::vector<std::string> files;
  for (int a = 1; echo() && a <= echo_.areas; ++a) {
    for (const fs::directory_entry& entry : fs::directory_iterator(EchoAreaDir(run_dir, a))) {
      const std::string name = entry.path().filename().string();
      // Numbers up to messages + 1 count as the board's own: with 500 messages, 501.MSG is skipped
      // and 502.MSG is the first taken as posted.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".MSG") == 0 &&
          std::atoi(name.c_str()) > echo_.messages + 1)
        files.push_back(entry.path().string());
    }
  }
  return files;
}

void DoorBoard::CopyTo(const std::string& run_dir, bool writable_bases) const {
  fs::remove_all(run_dir);
  fs::create_directories(run_dir + "/CALLER");
  for (const char* sub : {"RBBS", "LARK"}) {
    fs::create_directories(run_dir + "/" + sub);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_ + "/" + sub)) {
      const std::string name = entry.path().filename().string();
      const fs::path to = fs::path(run_dir) / sub / name;
      // Matches message files such as C001M.DEF. A hard link shares its data with the cached file,
      // so a run that posts through one would change the cache for later runs; user files are
      // copied in either case because the pointers in them move.
      const bool base = name.size() > 5 && name.compare(name.size() - 5, 5, "M.DEF") == 0;
      if (base && !writable_bases) {
        fs::create_hard_link(entry.path(), to);
      } else {
        fs::copy_file(entry.path(), to);
      }
    }
  }
  // The door writes the echo areas' indexes and pointers: always a copy.
  if (echo()) fs::copy(dir_ + "/ECHO", run_dir + "/ECHO", fs::copy_options::recursive);
}

void DoorBoard::RestorePointers(const std::string& run_dir) const {
  // Without this option copy_file fails on a file that exists, as these do after a run.
  const auto overwrite = fs::copy_options::overwrite_existing;
  fs::copy_file(dir_ + "/LARK/LUSR.LKS", run_dir + "/LARK/LUSR.LKS", overwrite);
  for (int n = 1; n <= conferences_; ++n)
    fs::copy_file(dir_ + "/RBBS/" + ConferenceName(n) + "U.DEF",
                  run_dir + "/RBBS/" + ConferenceName(n) + "U.DEF", overwrite);
  for (int a = 1; a <= echo_.areas; ++a) {
    const std::string member = '/' + EchoAreaName(a) + "U.LKS";
    fs::copy_file(EchoAreaDir(dir_, a) + member, EchoAreaDir(run_dir, a) + member, overwrite);
  }
  fs::remove_all(run_dir + "/LARK/LOCAL");
  fs::remove(run_dir + "/LARK/LKSP.LOG");
}

std::string DoorBoard::ReplyPacket(bool alternating) const {
  // Both packets have the same file name, so each order has a folder of its own.
  return dir_ + (alternating ? "/REPLIES-ALTERNATING" : "/REPLIES-IN-ORDER") + "/" +
         kBoardPacketId + ".REP";
}

void DoorBoard::WriteReplyPacket(bool alternating) const {
  const fs::path packet = ReplyPacket(alternating);
  fs::create_directories(packet.parent_path());
  // The packet's message file opens with a 128-byte block holding the board's id, padded with
  // blanks.
  std::string bytes(128, ' ');
  bytes.replace(0, std::string(kBoardPacketId).size(), kBoardPacketId);
  // An echo board's areas follow its one RBBS-PC conference.
  const int first = echo() ? conferences_ + 1 : 1;
  const int targets = ReplyConferences();
  // At least 1, so that the division below stays valid with more targets than replies. In order,
  // 5,000 replies over 200 conferences are 25 each, so reply 25 is the first for the second
  // conference; the min gives any replies left over to the last target.
  const int per_conference = std::max(1, Replies() / targets);
  for (int n = 0; n < Replies(); ++n) {
    const int conference =
        first + (alternating ? n % targets : std::min(n / per_conference, targets - 1));
    const std::string text = ReplyText(n);
    QwkMessageHeader h;
    h.SetStatus(' ');
    // In a reply packet the message number field carries the target conference.
    h.SetMessageNumber(std::to_string(conference));
    h.SetDate("12-01-26");
    h.SetTime("09:15");
    h.SetTo("ALL");
    h.SetFrom(kBoardCaller);
    h.SetSubject(n + 1 == Replies() ? kLastReplySubject : "REPLY " + std::to_string(n + 1));
    h.SetPassword("");
    h.SetReferenceNumber("");
    // The count includes the header's own block: a text of 256 bytes gives 3.
    h.SetBlockCount(static_cast<int32_t>(1 + text.size() / 128));
    h.SetActiveFlag(0xE1);
    h.SetConferenceNumber(0);
    h.SetLogicalNumber(0);
    h.SetNetTag(' ');
    bytes += h.record().bytes() + text;
  }
  const fs::path reply_file = packet.parent_path() / (std::string(kBoardPacketId) + ".MSG");
  WriteFile(reply_file, bytes);
  // Zipping inside the folder keeps paths out of the archive. The && chain stops at the first
  // failure, which Run then reports, and on success only the packet remains.
  Run("cd " + Quoted(packet.parent_path().string()) + " && zip -q -j " +
      Quoted(packet.filename().string()) + " " + Quoted(reply_file.filename().string()) +
      " && rm -f " + Quoted(reply_file.filename().string()));
}

}  // namespace lark::bench
