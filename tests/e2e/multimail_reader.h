#pragma once

// The offline reader multimail on its own tmux server with its own home
// directory: keys sent as a person presses them, the screen read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/doscmds_test_util.h"

namespace lark::e2e {

// The title of the reader's area list: a packet that lists the caller's
// areas (TOREADER.EXT) shows the areas he takes.
inline const std::vector<std::string> kAreaListTitles = {"Active Areas", "Subscribed Areas"};

// Whether a socket (a tmux server's) is at `path`.
inline bool IsSocket(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class MultimailReader {
 public:
  // `arguments` go to mm as they are: quote them for the shell.
  MultimailReader(const std::string& home, const std::string& arguments)
      : socket_("larkmm" + std::to_string(getpid())) {
    Tmux("new-session -d -x 100 -y 40 -s mm " +
         testing::Quoted("env HOME=" + testing::Quoted(home) + " TERM=xterm mm " + arguments));
  }
  // The server goes, and its socket with it: tmux leaves the socket file in
  // its folder when the server ends.
  ~MultimailReader() {
    Tmux("kill-server");
    unlink(socket_path().c_str());
  }
  MultimailReader(const MultimailReader&) = delete;
  MultimailReader& operator=(const MultimailReader&) = delete;

  std::string Screen() { return Tmux("capture-pane -p -t mm"); }

  // Named keys ("Enter", "Up", "q"), with a moment for the reader to act on
  // them before the next.
  void Keys(const std::string& keys) {
    Tmux("send-keys -t mm " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // Text typed literally.
  void Type(const std::string& text) { Tmux("send-keys -t mm -l " + testing::Quoted(text)); }

  // Waits until the screen shows one of the texts; returns the screen.
  std::string WaitFor(const std::vector<std::string>& texts, int seconds = 10) {
    std::string screen;
    for (int i = 0; i < seconds * 10; ++i) {
      screen = Screen();
      for (const std::string& text : texts) {
        if (screen.find(text) != std::string::npos) return screen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "timed out waiting for \"" << texts.front() << "\"; the screen shows:\n"
                  << screen;
    return screen;
  }
  std::string WaitFor(const std::string& text, int seconds = 10) {
    return WaitFor(std::vector<std::string>{text}, seconds);
  }

  // Where tmux keeps this server's socket (the folder it takes for -L).
  std::string socket_path() const {
    const char* folder = std::getenv("TMUX_TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/tmux-" + std::to_string(getuid()) +
           "/" + socket_;
  }

  bool Running() {
    int status = 0;
    Tmux("has-session -t mm", &status);
    return status == 0;
  }

 private:
  std::string Tmux(const std::string& args, int* status = nullptr) {
    return testing::Capture("tmux -L " + socket_ + " " + args + " 2>&1", status);
  }

  std::string socket_;
};

// The rows of the reader's area list, from the row below the column titles
// to the first empty one.
inline std::vector<std::string> AreaRows(const std::string& screen) {
  std::vector<std::string> rows;
  bool listing = false;
  size_t at = 0;
  while (at < screen.size()) {
    size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    const std::string line = screen.substr(at, end - at);
    at = end + 1;
    if (line.find("Area#  Description") != std::string::npos) {
      listing = true;
      continue;
    }
    if (!listing) continue;
    // Rows sit inside the window's border.
    if (line.find_first_not_of(" x#") == std::string::npos) break;
    rows.push_back(line);
  }
  return rows;
}

// The index of the first area row naming `area`; -1 when none does.
inline int AreaIndex(const std::string& screen, const std::string& area) {
  const std::vector<std::string> rows = AreaRows(screen);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find("  " + area + "  ") != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

// Puts the reader's cursor on the area's row: up to the top first (the
// reader takes a lone Esc, as Home arrives, for leaving).
inline void ToArea(MultimailReader& reader, const std::string& screen, const std::string& area) {
  for (int k = 0; k < 12; ++k) reader.Keys("Up");
  for (int k = 0; k < AreaIndex(screen, area); ++k) reader.Keys("Down");
}

// A reader home whose settings its first start wrote, with no tagline and,
// as the editor, a script that writes `reply_text` as the letter (a second
// later, so that the reader sees the letter changed).
inline void SetUpMultimail(const std::string& home, const std::string& reply_text) {
  const std::string editor = home + "/edit.sh";
  std::ofstream(editor) << "#!/bin/sh\nsleep 1\nprintf '" << reply_text << "' > \"$1\"\n";
  ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
  {
    MultimailReader first(home, "");
    first.WaitFor("Edit .mmailrc now?");
    first.Keys("n");
    first.Keys("Enter");
    first.WaitFor("Welcome to MultiMail");
    first.Keys("q");
    first.WaitFor("Do you really want to quit?");
    first.Keys("Enter");
  }
  int status = 0;
  testing::Capture("sed -i 's|^editor: .*|editor: " + editor +
                       "|; s|^UseTaglines: .*|UseTaglines: No|' " +
                       testing::Quoted(home + "/.mmailrc"),
                   &status);
  ASSERT_EQ(status, 0);
}

// Replies, public and in the same area, to the letter on screen, whose
// subject is `subject`; the offered subject is replaced by `new_subject`
// when one is given.  Back to the area list.
inline void ReplyToShownLetter(MultimailReader& reader, const std::string& subject,
                               const std::string& new_subject = "") {
  reader.Keys("r");
  reader.WaitFor("Reply goes to area");
  reader.Keys("Enter");
  reader.WaitFor("Subj: Re: " + subject);
  if (!new_subject.empty()) {
    std::string backspaces;  // the cursor stands after the offered subject
    for (int i = 0; i < 80; ++i) backspaces += " BSpace";
    reader.Keys(backspaces);
    reader.Type(new_subject);
    reader.WaitFor("Subj: " + new_subject);
  }
  reader.Keys("Enter");
  reader.WaitFor("Make letter private?");
  reader.Keys("Enter");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  reader.Keys("q");
  reader.Keys("q");
}

// Leaves the area list, answering yes to making the reply packet.
inline void QuitWritingReplies(MultimailReader& reader) {
  reader.Keys("q");
  for (int i = 0; i < 50 && reader.Running(); ++i) {
    if (reader.Screen().find("[Yes]") != std::string::npos) reader.Keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace lark::e2e
