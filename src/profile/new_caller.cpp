#include "profile/new_caller.h"

#include <cstdio>

#include "platform/text.h"
#include "profile/conference_selection.h"
#include "profile/configuration_menu.h"
#include "profile/door_user_session.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

std::string TodayAsYyMmDd() {
  const LocalDateTime now = TheClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", now.year % 100, now.month % 100, now.day % 100);
  return text;
}

}  // namespace

void NewCallerSetup() {
  PrintBlankLine();
  ConferenceSelectionScreen();
  SaveDoorUser(false);
  ConfigurationMenu();
  DoorUserRecord& r = Profile().record;
  if (Trim(r.Archiver()).empty()) r.SetArchiver(Config().DefaultArchiver);
  r.SetLastLogon(TodayAsYyMmDd());
  SaveDoorUser(false);
}

}  // namespace lark
