/*
 * A transfer has two steps joined by a TransferPlan: PlanTransfer settles the letter and the
 * command, and RunTransfer gives the line to a child process and judges the outcome. The protocol
 * file is tried first, and the DSZ commands step in while the plan still holds "VER". Child and
 * door share the log named by Session().XferFile, which has to be gone before the child starts and
 * is read once it ends.
 */
#include "qwk/transfer_plan.h"

#include <vector>

#include "platform/serial_line.h"
#include "platform/text.h"
#include "profile/protocol_check.h"
#include "profile/transfer_choice.h"
#include "qwk/protocol_commands.h"
#include "qwk/transfer_commands.h"
#include "qwk/transfer_result.h"
#include "rbbs/door_user_session.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/run_child.h"
#include "session/status_line.h"

namespace lark {

namespace {

// The variable DSZ writes its result line to.
constexpr const char* kDszLogVariable = "DSZLOG";

bool IsBuiltInLetter(char letter) {
  return kBuiltInProtocolLetters.find(letter) != std::string_view::npos;
}

// A zero byte counts as blank too, so a record with no letter set leads to the question.
bool IsBlank(char letter) { return letter == ' ' || letter == '\0'; }

// The caller's protocol for this transfer, stored in the caller's record.
char SettleProtocol() {
  DoorUserRecord& record = Profile().record;
  char letter = UpperChar(record.Protocol());
  // A stored K whose entry is no longer usable becomes N and so falls into the question on the
  // next line. A stored Z stays Z even then, because PlanTransfer can still find a built-in
  // command for it.
  if (!IsBlank(letter) && !CheckProtocol(letter).Usable && !IsBuiltInLetter(letter)) letter = 'N';
  if (IsBlank(letter) || letter == 'N') letter = UpperChar(SelectTransferProtocol());
  // The answer may be N again; it is stored all the same, and PlanTransfer then finds nothing to
  // run unless the protocol file supplies a command for it.
  record.SetProtocol(letter);
  return letter;
}

// The transfer log named to the child: where the door reads it afterwards.
std::vector<std::string> TransferEnvironment() {
  const std::string& log = Session().XferFile;
  std::vector<std::string> environment;
  if (log.empty()) return environment;
  environment.push_back(std::string(kDszLogVariable) + "=" + log);
  std::string named = UpperCase(Trim(Config().XferEnvVar));
  // A configured name of "dszlog" is upper-cased and matches, so the variable is not passed twice;
  // "mylog" adds a second entry, MYLOG, with the same path.
  if (!named.empty() && named != kDszLogVariable) environment.push_back(named + "=" + log);
  return environment;
}

FossilDriver* HeldFossil() {
  // The IsFossil test is what makes the cast below valid. The pointer is borrowed from
  // Door().line, which keeps ownership.
  if (!Session().UseFossil || !Door().line || !Door().line->IsFossil()) return nullptr;
  return static_cast<FossilDriver*>(Door().line.get());
}

// The line's speed, parity and bits as the call set them.
void RestoreLineSettings() {
  LineTransport* transport = Door().line ? Door().line->transport() : nullptr;
  if (transport == nullptr) return;
  const DoorSession& s = Session();
  LineSettings settings;
  settings.baud = s.DorinfoBaud;
  // Only the first character of the parity text counts, and an empty text means no parity.
  settings.parity = s.Parity.empty() ? 'N' : s.Parity[0];
  settings.data_bits = static_cast<int>(DecimalValue(s.DataBits));
  settings.stop_bits = static_cast<int>(DecimalValue(s.StopBits));
  // Settings the line refuses leave it as the call began, which the caller talks at.
  IgnoreError(transport->Configure(settings));
}

}  // namespace

bool PlanTransfer(std::string_view file, TransferDirection direction, TransferPlan* plan) {
  *plan = TransferPlan();
  plan->Letter = SettleProtocol();
  const char letter = plan->Letter;
  const std::string& pro = Session().ProFilePath;
  // With no protocol file named or present, the plan still holds "VER" here and goes straight to
  // the built-in commands.
  if (!pro.empty() && Files().FileExists(pro)) {
    ProtocolCheck check = CheckProtocol(letter);
    plan->NoResultCheck = check.NoResultCheck;
    // An unusable entry leaves the efficiency at 87 and the log test at its default, which then
    // serve the built-in command.
    if (check.Usable) {
      ProtocolCommands commands = BuildProtocolCommands(letter, file);
      plan->Command =
          direction == TransferDirection::kSend ? commands.SendCommand : commands.ReceiveCommand;
      plan->ShownName = " via " + commands.Name;
      plan->TransferEfficiency = check.TransferEfficiency;
      plan->LogCheck = check.LogCheck;
    } else if (!check.Reason.empty()) {
      PrintBlankLine();
      PrintLine("Cannot use " + std::string(1, letter) + ": " + check.Reason);
      WriteLog(std::string(kIndent) + "Error using " + std::string(1, letter) + ": " +
               check.Reason);
      WaitSeconds(2);
    }
  }
  // "VER" is still there when no entry was used, or when the entry itself gave no command.
  if (plan->Command != kNoCommand) return true;
  BuiltInTransfer built_in;
  if (!BuiltInProtocol(letter, Session().ComPort, Session().DorinfoBaud, file, &built_in))
    return false;
  plan->Command =
      direction == TransferDirection::kSend ? built_in.SendCommand : built_in.ReceiveCommand;
  plan->ShownName = built_in.ShownName;
  // The built-in commands are DSZ's: its result line is always read.
  plan->NoResultCheck = false;
  return true;
}

bool RemoveBeforeTransfer(std::string_view path) {
  // A missing file is the normal case and counts as removed.
  if (!Files().FileExists(path)) return true;
  const int error = Files().DeleteFile(path);
  if (error == kOk) return true;
  WriteLog(std::string(kIndent) + "Error " + std::to_string(error) + " deleting old " +
           std::string(path) + ".  Transfer not started.");
  return false;
}

bool RunTransfer(const TransferPlan& plan) {
  const DoorSession& s = Session();
  if (s.LocalMode) return true;
  // This comes before the screen and the port are touched, so a refusal leaves both as they were.
  if (!s.XferFile.empty() && !RemoveBeforeTransfer(s.XferFile)) return false;
  ClearScreen();
  DrawStatusLine();
  FossilDriver* fossil = HeldFossil();
  // The child needs the port for itself. The same pointer is used afterwards to take the port
  // back, and the line settings can only be restored once the driver is initialised again.
  if (fossil != nullptr) fossil->Deinitialise();
  // The transfer log, not the protocol's exit status, tells how it went.
  IgnoreError(RunChild(plan.Command, false, TransferEnvironment()));
  if (fossil != nullptr) {
    fossil->Initialise();
    RestoreLineSettings();
    WaitSeconds(2);
  }
  if (plan.NoResultCheck) return true;
  // The check also deletes the log, so it can be made only once per transfer.
  return CheckTransferResult(plan.LogCheck);
}

}  // namespace lark
