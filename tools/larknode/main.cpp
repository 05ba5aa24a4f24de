// larknode: compiles a FidoNet nodelist into the door's nodelist files
// (LKSPNODE.DIX and LKSPNODE.DAT) and lists compiled files back as text.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../tool_usage.h"
#include "fidonet/nodelist.h"
#include "nodelist_compiler.h"

namespace {

const char kUsage[] =
    "usage: larknode compile NODELIST DIX DAT   compiles the nodelist text\n"
    "       larknode list DIX DAT               the compiled files as nodelist lines\n"
    "       larknode --help | --version\n"
    "Paths are host paths; the door reads LKSPNODE.DIX and LKSPNODE.DAT in its home folder.\n"
    "Exit status: 0 done, 1 refused (the reason on standard error, nothing written),\n"
    "2 a command line it cannot use.\n";

// Binary mode keeps the record bytes unchanged. An empty file sets the fail bit of the string
// stream only, so it still gives true, with an empty string.
bool ReadFile(const char* path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing writes out what is still buffered, so the stream has to be tested after it; a full
  // disk may show up only here.
  out.close();
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::cerr << "larknode: " << message << "\n";
  return 1;
}

int Compile(const char* nodelist, const char* dix, const char* dat) {
  std::string text;
  if (!ReadFile(nodelist, &text)) return Fail(std::string("cannot read ") + nodelist);
  lark::larknode::CompiledNodelist files;
  std::string error;
  if (!lark::larknode::CompileNodelist(text, &files, &error)) {
    return Fail(std::string(nodelist) + ": " + error);
  }
  // Both files are written only once the whole list compiled.
  if (!WriteFile(dix, files.index)) return Fail(std::string("cannot write ") + dix);
  if (!WriteFile(dat, files.data)) return Fail(std::string("cannot write ") + dat);
  // The counts come from the sizes of the two files. A Zone line also has an index entry, so it
  // counts as a net, and each net's own record counts as a node.
  std::cout << files.index.size() / lark::kNodeIndexEntrySize << " nets, "
            << files.data.size() / lark::kNodeRecordSize << " nodes\n";
  return 0;
}

// The listing is printed only when all of it could be made, so damaged files give an error and no
// partial output.
int List(const char* dix, const char* dat) {
  lark::larknode::CompiledNodelist files;
  if (!ReadFile(dix, &files.index)) return Fail(std::string("cannot read ") + dix);
  if (!ReadFile(dat, &files.data)) return Fail(std::string("cannot read ") + dat);
  std::string listing, error;
  if (!lark::larknode::ListNodelist(files, &listing, &error)) return Fail(error);
  std::cout << listing;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = lark::tools::AnswerHelpOrVersion(argc, argv, "larknode", kUsage); status >= 0)
    return status;
  if (argc == 5 && std::strcmp(argv[1], "compile") == 0) return Compile(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "list") == 0) return List(argv[2], argv[3]);
  return lark::tools::UsageError(kUsage);
}
