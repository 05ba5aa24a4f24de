#pragma once

// crashmail as the destination node 1:234/56: a node folder with its
// settings (in, out, tmp, netmail and bad folders), run to toss what its
// inbound holds into its netmail area.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fidonet/stored_msg_reader.h"
#include "tools/doscmds_test_util.h"

namespace lark::fidotest {

struct CrashmailToss {
  int status = -1;
  std::string output;                  // what crashmail printed
  std::vector<StoredMsg> tossed;       // the netmail area's messages, by file name
  std::vector<std::string> set_aside;  // the bad area's files and packets left in the inbound
};

// Makes the node folder `node` (a host path) with empty folders and the
// settings file crashmail.prefs.
inline void MakeCrashmailNode(const std::string& node) {
  namespace fs = std::filesystem;
  for (const char* d : {"in", "out", "netmail", "bad", "tmp"})
    fs::create_directories(node + "/" + d);
  const auto q = [&](const std::string& name) { return "\"" + node + "/" + name + "\""; };
  std::ofstream(node + "/crashmail.prefs")
      << "SYSOP \"Bob Node\"\nLOGFILE " << q("crashmail.log") << "\nLOGLEVEL 6\n"
      << "INBOUND " << q("in") << "\nOUTBOUND " << q("out") << "\nTEMPDIR " << q("tmp")
      << "\nCREATEPKTDIR " << q("tmp") << "\nPACKETDIR " << q("out") << "\nDUPEFILE " << q("dupes")
      << " 200\nDEFAULTZONE 1\nAKA 1:234/56.0\n"
      << "NETMAIL \"NETMAIL\" 1:234/56.0 MSG " << q("netmail") << "\n"
      << "AREA \"BAD\" 1:234/56.0 MSG " << q("bad") << "\n";
}

inline std::string HostFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs crashmail TOSS in the node folder and reads back what it made.
inline CrashmailToss TossWithCrashmail(const std::string& node) {
  namespace fs = std::filesystem;
  CrashmailToss toss;
  toss.output =
      testing::Capture("cd " + testing::Quoted(node) + " && timeout 30 crashmail TOSS SETTINGS " +
                           testing::Quoted(node + "/crashmail.prefs") + " 2>&1",
                       &toss.status);
  std::vector<std::string> tossed;
  for (const auto& e : fs::directory_iterator(node + "/netmail")) tossed.push_back(e.path());
  std::sort(tossed.begin(), tossed.end());
  for (const std::string& path : tossed) toss.tossed.push_back(ParseStoredMsg(HostFileBytes(path)));
  for (const char* d : {"bad", "in"})
    for (const auto& e : fs::directory_iterator(node + "/" + d))
      toss.set_aside.push_back(e.path().filename());
  return toss;
}

}  // namespace lark::fidotest
