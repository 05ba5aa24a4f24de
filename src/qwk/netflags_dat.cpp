/*
 * Works out which conferences the caller's network node takes mail from and writes that answer
 * twice, as blocks at the end of MESSAGES.DAT and as NETFLAGS.DAT. WriteNetFlags gathers all flags
 * before it opens a file, because NetworkConferences changes the shared current conference and
 * does not put the earlier one back.
 */
#include "qwk/netflags_dat.h"

#include <memory>
#include <string>
#include <vector>

#include "qwk/qwk_message_writer.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr int kBlockSize = static_cast<int>(kQwkBlockSize);

// One flag block: byte i for conference first + i.
std::string FlagBlock(const std::vector<bool>& network, int first) {
  std::string block(kBlockSize, '\0');
  for (int i = 0; i < kBlockSize; ++i) {
    size_t conference = static_cast<size_t>(first + i);
    // Slot 0 and numbers past the end stay zero, so a block is always full length: with 130
    // conferences the block from 128 can have only bytes 0 to 2 set.
    if (conference > 0 && conference < network.size() && network[conference]) block[i] = '\x01';
  }
  return block;
}

int Report(int error, const std::string& what) {
  std::string text = "Error " + std::to_string(error) + " writing " + what;
  PrintLine(text);
  WriteLog(kIndent + text);
  return error;
}

}  // namespace

std::vector<bool> NetworkConferences() {
  const int count = Config().ConferenceCount;
  // One element more than the count lets a conference number index the vector directly; a negative
  // count leaves just element 0 and the loop does not run.
  std::vector<bool> network(static_cast<size_t>(count < 0 ? 1 : count + 1), false);
  for (int n = 1; n <= count; ++n) {
    if (!IsConferenceActive(n)) continue;
    SelectConference(n);
    if (Conferences().Call(n).ConfUserRec < 1) continue;
    network[n] = (CurrentConf().DoorRecord.NetFlags() & kNetNodeMayUse) != 0;
  }
  return network;
}

int WriteNetFlags() {
  const int count = Config().ConferenceCount;
  std::vector<bool> network = NetworkConferences();

  std::string blocks;
  // A count of 127 gives the low block alone, 128 gives both.
  if (count >= kBlockSize) blocks += FlagBlock(network, kBlockSize);
  blocks += FlagBlock(network, 0);
  std::unique_ptr<File> messages;
  int error = OpenByMode(kMessagesFileName, "A", &messages);
  if (error == kOk) error = messages->Append(blocks);
  messages.reset();
  // A failure here returns before NETFLAGS.DAT is touched.
  if (error != kOk) return Report(error, std::string(kMessagesFileName));

  // The file is opened for output below, which empties one that could not be removed.
  if (Files().FileExists("NETFLAGS.DAT")) IgnoreError(Files().DeleteFile("NETFLAGS.DAT"));
  std::string flags;
  // Byte k stands for conference k + 1, unlike the blocks. With 3 conferences, k = 3 asks for
  // element 4, which does not exist, and so yields the closing zero.
  for (int k = 0; k <= count; ++k) {
    size_t conference = static_cast<size_t>(k + 1);
    flags += conference < network.size() && network[conference] ? '\x01' : '\0';
  }
  std::unique_ptr<File> file;
  error = OpenByMode("NETFLAGS.DAT", "O", &file);
  if (error == kOk) error = file->Append(flags);
  if (error != kOk) return Report(error, "NETFLAGS.DAT");
  return kOk;
}

}  // namespace lark
