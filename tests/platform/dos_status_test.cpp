#include <stdio.h>
#include <sys/wait.h>

#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/env.h"
#include "platform/serial_line.h"
#include "platform/temp_dir.h"

namespace lark {
namespace {

TEST(DosStatusTest, HoldsTheDosNumberAndComparesWithIt) {
  EXPECT_TRUE(DosStatus().ok());
  EXPECT_EQ(DosStatus().error(), kOk);
  EXPECT_TRUE(DosStatus(kOk).ok());
  for (int error : {53, 61, 70, 76, 255}) {
    const DosStatus status(error);
    EXPECT_FALSE(status.ok()) << error;
    EXPECT_EQ(status.error(), error);
    EXPECT_TRUE(status == error) << error;
    EXPECT_TRUE(status != kOk) << error;
    EXPECT_FALSE(status == error + 1) << error;
    const int kept = status;  // a caller may keep the number in an int
    EXPECT_EQ(kept, error);
  }
}

// A return type is not covariant, so an override cannot hand back a plain
// number once the interface returns the [[nodiscard]] type: these keep every
// error-returning operation of the platform interfaces on it.
template <typename Method>
struct ResultOf;
template <typename Result, typename Class, typename... Args>
struct ResultOf<Result (Class::*)(Args...)> {
  using type = Result;
};
template <auto... methods>
constexpr bool kAllReturnStatus =
    (std::is_same_v<typename ResultOf<decltype(methods)>::type, DosStatus> && ...);

static_assert(kAllReturnStatus<&File::ReadAt, &File::ReadView, &File::WriteAt, &File::Append,
                               &File::Size, &File::Truncate, &File::Sync>);
static_assert(
    kAllReturnStatus<&Env::OpenFile, &Env::OpenPlainFile, &Env::GetFileInfo, &Env::SetFileStamp,
                     &Env::DeleteFile, &Env::RenameFile, &Env::ListMatching, &Env::DeleteMatching,
                     &Env::MakeDirectory, &Env::ChangeDirectory, &Env::FreeSpace, &Env::HostPath>);
static_assert(kAllReturnStatus<&LineTransport::Configure>);

// Compiles one statement with the compiler that built the door and reports
// whether it warned about an ignored result; the statement sees a File, an
// override of it declared without any attribute, an Env and a LineTransport.
struct Compiled {
  bool clean = false;  // exit status 0 and no diagnostic at all
  bool unused_result = false;
  std::string output;
};
Compiled CompileStatement(const std::string& statement) {
  TempDir dir;
  dir.Write("use.cpp",
            "#include \"platform/env.h\"\n"
            "#include \"platform/serial_line.h\"\n"
            "namespace lark {\n"
            "class QuietFile : public File {\n"
            " public:\n"
            "  DosStatus Sync() override;\n"
            "};\n"
            "bool Use(File* file, QuietFile* quiet, Env* env, LineTransport* line) {\n"
            "  (void)file, (void)quiet, (void)env, (void)line;\n  " +
                statement +
                "\n  return true;\n"
                "}\n"
                "}  // namespace lark\n");
  const std::string command = std::string(LARK_CXX_COMPILER) +
                              " -std=c++20 -fsyntax-only -Wall -Wextra -I" LARK_SOURCE_DIR "/src " +
                              dir.Sub("use.cpp") + " 2>&1";
  Compiled result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.output.empty();
  result.unused_result = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                         result.output.find("-Wunused-result") != std::string::npos &&
                         result.output.find("error:") == std::string::npos;
  return result;
}

TEST(DosStatusTest, ADroppedStatusWarnsWhicheverDeclarationTheCallGoesThrough) {
  for (const char* dropped : {
           "file->Sync();",
           "quiet->Sync();",  // the override carries no attribute of its own
           "env->DeleteFile(\"X\");",
           "line->Configure(LineSettings());",
       }) {
    const Compiled compiled = CompileStatement(dropped);
    EXPECT_TRUE(compiled.unused_result) << dropped << "\n" << compiled.output;
  }
  for (const char* used : {
           "if (quiet->Sync() != kOk) return false;",
           "const int err = env->DeleteFile(\"X\");\n  if (err == kFileNotFound) return false;",
           "IgnoreError(env->DeleteFile(\"X\"));",
       }) {
    const Compiled compiled = CompileStatement(used);
    EXPECT_TRUE(compiled.clean) << used << "\n" << compiled.output;
  }
}

}  // namespace
}  // namespace lark
