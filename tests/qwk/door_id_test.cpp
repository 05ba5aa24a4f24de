/*
 * Pins down what WriteDoorId leaves in DOOR/DOOR.ID, byte for byte, and how the door ends when
 * that file cannot be created. Both tests prepare the path first and then make the same call.
 */
#include "qwk/door_id.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "extras_test_support.h"

namespace lark::testing {
namespace {

using DoorIdTest = ExtrasTest;

TEST_F(DoorIdTest, LinesAreExact) {
  // Old content must be replaced: if the call appended, this line would stay in front and the
  // comparison would fail.
  h.WriteFile("DOOR/DOOR.ID",
              "an older, longer DOOR.ID from the last packet\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  WriteDoorId();
  EXPECT_EQ(h.ReadFile("DOOR/DOOR.ID"),
            "DOOR = LARKSPR+\r\n"
            "VERSION = 4.00a\r\n"
            "SYSTEM = RBBS-PC\r\n"
            "CONTROLNAME = LARKSPR+\r\n"
            "CONTROLTYPE = ADD\r\n"
            "CONTROLTYPE = DROP\r\n"
            "CONTROLTYPE = RESET\r\n");
}

TEST_F(DoorIdTest, AFileThatCannotBeCreatedEndsTheCall) {
  // A directory in the way of the file: creating it fails.
  std::filesystem::create_directories(h.HostPath("DOOR/DOOR.ID"));
  // Stays -1 if nothing is thrown, so a normal return cannot pass for exit status 0.
  int status = -1;
  try {
    WriteDoorId();
  } catch (const DoorExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_NE(Log().find("Error creating DOOR.ID - disk full?\r\n"), std::string::npos) << Log();
  EXPECT_NE(Sent().find("Disk error - program aborted.\r\n"), std::string::npos) << Sent();
}

}  // namespace
}  // namespace lark::testing
