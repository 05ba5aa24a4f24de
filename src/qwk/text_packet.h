#pragma once

#include <memory>
#include <string>

#include "platform/env.h"
#include "qwk/qwk_message_writer.h"
#include "rbbs/rbbs_message_file.h"

// The text form of the mail packet, for callers who take their mail as a
// plain readable file: PacketId + ".RBX" in the work directory, CR LF lines,
// no producer block.  Per conference the run opens it with OpenTextMailFile
// and calls WriteTextMessage for each chosen message.
namespace lark {

// The text mail file's name: the configuration's PacketId + ".RBX".
std::string TextMailFileName();
// Opens it for appending (created when missing).
int OpenTextMailFile(std::unique_ptr<File>* file);

struct TextMailSettings {
  std::string conference_name;
  std::string tag_line;  // empty: no tag line
  std::string caller_first_name;
  std::string caller_last_name;
  int graphics_mode = 0;  // the caller's, for the escape sequences kept
};
TextMailSettings SessionTextMailSettings(int conference);

// Appends one message: the four heading lines, an empty line, the text
// without control and SEEN-BY lines, the tag line and two empty lines.  The
// stored names, subject and text keep only the escape sequences that
// TerminalSafeText leaves for the caller's graphics mode.  The text is read
// from `source` in one piece.  Returns 0 or the error.
int WriteTextMessage(File& out, const RbbsMessageHeader& header, int header_count, bool personal,
                     const QwkMessageSource& source, const TextMailSettings& settings);

}  // namespace lark
