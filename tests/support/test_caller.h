#pragma once

#include "platform/text.h"
#include "session/door_context.h"

namespace lark::testing {

// The ordinary caller of the posting tests: JOHN SMITH at security 20 on
// node 1, home conference 1, an hour left, with the sysop at security 100
// and hang-ups not allowed.
inline void SignInTestCaller() {
  DoorSession& s = Session();
  s.NodeId = "1";
  s.FirstName = "John";
  s.LastName = "Smith";
  s.UserName = PadRight("JOHN SMITH", 31);
  s.MessageName = PadRight("JOHN SMITH", 31);
  s.Security = 20;
  s.HomeConference = 1;
  s.TimeLeft = "60";
  s.DoorUserFilePath = "C:\\DOOR\\LUSR.LKS";
  Config().SysopSecurity = 100;
  Config().HangupAllowed = "N";
}

}  // namespace lark::testing
