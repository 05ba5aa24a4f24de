#include "session/file_open.h"

#include <cctype>

#include "session/door_context.h"

namespace lark {

namespace {

// The open mode of a mode letter; false for a letter that is not one of IOBRA.
bool ModeForLetter(char letter, OpenMode* mode) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'I': *mode = OpenMode::kInput; return true;
    case 'O': *mode = OpenMode::kOutput; return true;
    case 'B': *mode = OpenMode::kBinary; return true;
    case 'R': *mode = OpenMode::kRandom; return true;
    case 'A': *mode = OpenMode::kAppend; return true;
    default: return false;
  }
}

// Shared opens (network type 6) are ordinary opens on this host: every
// process may read and write the file at the same time.
int OpenInMode(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) {
  file->reset();
  int error = Files().OpenFile(path, mode, file);
  if (error != kOk) file->reset();
  return error;
}

}  // namespace

int OpenByMode(std::string_view path, std::string_view mode_letter, std::unique_ptr<File>* file) {
  OpenMode mode;
  if (path.empty() || mode_letter.empty() || !ModeForLetter(mode_letter.front(), &mode)) {
    return kNoPathOrMode;
  }
  return OpenInMode(path, mode, file);
}

int OpenExistingForUpdate(std::string_view path, std::unique_ptr<File>* file) {
  return OpenInMode(path, OpenMode::kUpdate, file);
}

}  // namespace lark
