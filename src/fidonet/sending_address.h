#pragma once

#include "fidonet/fido_address.h"
#include "session/door_config.h"

namespace lark {

// The door's address for netmail to `zone`: the conference's own address,
// or the first address of the AKA list in that zone (which is then shown).
FidoAddress ChooseSendingAddress(const ConferenceRecord& conference, int16_t zone);

}  // namespace lark
