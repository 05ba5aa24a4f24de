/*
 * Composes a one-row summary of the caller and paints it on the sysop's local screen.
 * StatusLineText only formats what the session holds, so DrawStatusLine calls UpdateTimeLeft
 * first; otherwise the row would show old minutes.
 */
#include "session/status_line.h"

#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kStatusWidth = 79;
constexpr uint8_t kBlankAttr = 0x07;

}  // namespace

std::string StatusLineText() {
  const DoorSession& s = Session();
  std::string left = s.FirstName + " " + s.LastName + " - " + ProperCase(s.City) +
                     " - Sec: " + std::to_string(s.Security);
  if (s.NetUserType != 0) left += " [" + s.NetNodeId + "]";
  left += " - Mins: " + s.TimeLeft + " ";
  std::string right = "OPStatus: " + s.OpStatus;
  // A left part of 50 characters and "OPStatus: LRU" (13) leave a gap of 16 blanks. At a gap of 0
  // or less the right part is dropped whole, so the lock status is what gives way to a long name
  // or city.
  int gap = kStatusWidth - static_cast<int>(right.size()) - static_cast<int>(left.size());
  if (gap > 0) return left + std::string(static_cast<size_t>(gap), ' ') + right;
  return left;
}

void DrawStatusLine() {
  UpdateTimeLeft();
  uint8_t attr = Session().GraphicsMode >= kGraphicsAnsi ? kStatusAttrColour : kStatusAttrPlain;
  // Padded to the full width so that a shorter line leaves nothing of the
  // one before it.
  std::string text = StatusLineText();
  if (text.size() < static_cast<size_t>(kStatusWidth)) text.resize(kStatusWidth, ' ');
  Door().platform.screen->PutText(LocalScreen::kStatusRow, 1, text, attr);
}

void ClearStatusLine() {
  Door().platform.screen->PutText(LocalScreen::kStatusRow, 1, std::string(kStatusWidth, ' '),
                                  kBlankAttr);
}

}  // namespace lark
