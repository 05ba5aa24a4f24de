#pragma once

namespace lark {

// The list of the caller's conferences, in pages, with or without their
// descriptions.  Returns the number typed (any conference, listed or not),
// -1 for "Q", and after the last page the number of the last answer (0 for
// an empty one).
int ChooseConferenceFromList();

}  // namespace lark
