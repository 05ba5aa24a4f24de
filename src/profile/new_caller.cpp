/*
 * Takes a new caller through the conference selection and the configuration menu, saving after
 * each, so the chosen conferences are already stored when the menu begins.
 */
#include "profile/new_caller.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "profile/conference_selection.h"
#include "profile/configuration_menu.h"
#include "rbbs/door_user_session.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

void NewCallerSetup() {
  PrintBlankLine();
  ConferenceSelectionScreen();
  SaveDoorUser(false);
  ConfigurationMenu();
  DoorUserRecord& r = Profile().record;
  if (Trim(r.Archiver()).empty()) r.SetArchiver(Config().DefaultArchiver);
  // Set before the second save, which stores it.
  r.SetLastLogon(YymmddText(TheClock().Now()));
  SaveDoorUser(false);
}

}  // namespace lark
