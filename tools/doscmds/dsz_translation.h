#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archiver_translation.h"
#include "platform/env.h"

namespace lark::doscmds {

// What one DSZ command line asks for:
//   DSZ [port n] [speed s] [handshake slow] sz|sb [-k] files...
//   DSZ ... sx [-k] file | rx [-k] file | rz [file or dir\] | rb [dir\]
struct DszRequest {
  int port = 1;
  long speed = 0;
  std::string transfer;            // "sz", "rz", "sx", "rx", "sb", "rb"
  bool one_k_blocks = false;       // -k
  std::vector<std::string> names;  // DOS names as given
};

int ParseDszCommandLine(const std::vector<std::string>& args, DszRequest* request,
                        std::string* error);

bool IsSend(const DszRequest& request);

// The letter of the result line: Z for ZMODEM, X for XMODEM, Y for 1K blocks
// and YMODEM batch; upper case for a file received, lower case for one sent.
char DszLogLetter(const DszRequest& request);
// The block size shown in the result line.
int DszBlockSize(const DszRequest& request);

// The lrzsz command that carries the request out.  Sends name the host files
// (DOS wildcards expanded); receives run in the host directory the request
// names (the current one by default), restricted to it, keeping upper-case
// names.  `files` gets the files to send, or for an XMODEM receive the one
// file to be written.
int BuildLrzszCommand(const DszRequest& request, Env* env, ToolCommand* command,
                      std::vector<std::string>* files, std::string* error);

// One result line as DSZ writes it:
// "Z  46532 19200 bps 1892 cps   0 errors     0 1024 MYBBS.QWK -1".
std::string FormatDszLogLine(char letter, int64_t size, long bps, long cps, int errors,
                             int block_size, const std::string& name);

}  // namespace lark::doscmds
