/*
 * Works out where a conference's gateway definition lies and loads its five lines into a
 * GatewayDefinition. The structure is filled after opening and reading have succeeded, so an error
 * leaves it as the caller passed it.
 */
#include "rbbs/gateway_definition.h"

#include <memory>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr size_t kDefinitionLines = 5;

}  // namespace

std::string GatewayDefinitionPath(const ConferenceRecord& conference, bool msg_dir) {
  const std::string path = TrimFieldRight(conference.MsgFile);
  const size_t dot = path.find('.');
  // One character before the dot goes too: "MAINM.DEF" has its dot at index 5, keeps "MAIN" and
  // ends up as "MAINI.DEF".
  std::string stem = dot == std::string::npos ? path : path.substr(0, dot == 0 ? 0 : dot - 1);
  if (msg_dir && !stem.empty() && stem.back() != '\\') stem += '\\';
  return stem + "I.DEF";
}

int ReadGatewayDefinition(std::string_view path, GatewayDefinition* definition) {
  if (!Files().FileExists(path)) return kFileNotFound;
  std::unique_ptr<File> file;
  const int rc = OpenByMode(path, "I", &file);
  if (rc != kOk) return rc;
  TextFileReader reader(file.get());
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kDefinitionLines && reader.ReadLine(&line)) lines.push_back(line);
  if (reader.error() != kOk) return reader.error();
  // A short file is padded with empty lines, so the fixed indexes below stay in range.
  lines.resize(kDefinitionLines);
  definition->GatewayName = Trim(lines[0]);
  definition->FirstLine = lines[1] + " ";
  definition->SecondLine = lines[2] + " ";
  definition->AddressLine = Trim(lines[3]) == "2" ? 2 : 1;
  definition->DisplayFile = Trim(lines[4]);
  return kOk;
}

}  // namespace lark
