/*
 * Lays out echo areas on disk and produces the configuration text and file list that describe
 * them. The writer, the configuration and the list each count areas from 1 and take names from the
 * same helper, so they agree only when given the same shape. Messages start at 2 because 1.MSG
 * holds the mark.
 */
#include "echo_board.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "fidonet/message/fido_message.h"
#include "rbbs/door_conf_user_record.h"

namespace lark::bench {

namespace {

namespace fs = std::filesystem;

// Replaces an existing file but creates no folder, so the directory must exist first.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// About 1 KB of echomail with the kludges, tear line, origin and SEEN-BY a
// tosser leaves.
std::string EchoText(std::mt19937& random) {
  std::string text = "\x01MSGID: 1:2/3 " + std::to_string(random()) + "\r";
  for (int line = 0; line < 14; ++line)
    text += "A line of echomail text that runs to about seventy characters, no more.\r";
  // The NUL is added as a char; inside the literal it would end the string early.
  return text + "--- Tosser\r * Origin: Somewhere (1:2/3)\rSEEN-BY: 2/3 4 5\r\x01PATH: 2/3\r" +
         '\0';
}

}  // namespace

std::string EchoAreaName(int n) { return 'E' + std::to_string(100 + n); }

std::string EchoAreaDir(const std::string& board_dir, int n) {
  return board_dir + "/ECHO/" + EchoAreaName(n);
}

void WriteEchoAreas(const std::string& board_dir, const EchoAreas& shape,
                    const std::string& caller) {
  // The fixed seed makes repeated runs write the same authors and message ids.
  std::mt19937 random(20261225);
  for (int a = 1; a <= shape.areas; ++a) {
    const fs::path dir = EchoAreaDir(board_dir, a);
    fs::create_directories(dir);
    WriteFile(dir / "1.MSG", std::string(190, '\0') + "mark\r" + '\0');
    for (int n = 2; n <= shape.messages + 1; ++n) {
      MsgHeader h;
      h.SetFromUser("Author " + std::to_string(random() % 100));
      h.SetToUser("All");
      h.SetSubject("Subject " + std::to_string(n) + " of area " + std::to_string(a));
      // Minutes stay two digits, 10 to 59: n = 49 gives 10:59:00 and n = 50 gives 10:10:00.
      h.SetDateTime(FidoDateTime("12-24-2026", "10:" + std::to_string(10 + n % 50) + ":00"));
      WriteFile(dir / (std::to_string(n) + ".MSG"), h.record().bytes() + EchoText(random));
    }
    DoorConfUserRecord member;
    member.SetName(caller);
    member.SetLastRead(0);  // nothing read yet: every message is new
    member.SetPrevLastRead(0);
    member.SetNetFlags(2);
    WriteFile(dir / (EchoAreaName(a) + "U.LKS"), member.record().bytes());
  }
}

std::string EchoAreaConfig(const EchoAreas& shape, int first_number) {
  std::string text;
  for (int a = 1; a <= shape.areas; ++a) {
    text += "\n[conference " + std::to_string(first_number + a - 1) +
            "]\nName = " + EchoAreaName(a) + "\n";
    // Matches the written folders only if drive C is mapped to the board's folder.
    text += "MsgFile = C:\\ECHO\\" + EchoAreaName(a) + "\n";
    text +=
        "ReadSecurity = 1\nPostSecurity = 1\nBaseType = F\nJoinAllowed = Y\nAliasFile = NONE\n"
        "PrivateAllowed = Y\nOrigin = NONE\n";
  }
  return text;
}

// Builds paths without looking at the disk; 2 areas of 3 messages give 8, marks included.
std::vector<std::string> EchoMessageFiles(const std::string& board_dir, const EchoAreas& shape) {
  std::vector<std::string> files;
  for (int a = 1; a <= shape.areas; ++a)
    for (int n = 1; n <= shape.messages + 1; ++n)
      files.push_back(EchoAreaDir(board_dir, a) + "/" + std::to_string(n) + ".MSG");
  return files;
}

}  // namespace lark::bench
