/*
 * Picks the address netmail is sent from by matching the destination's zone against the AKA list,
 * and tells the caller when an entry of that list is used.
 */
#include "fidonet/sending_address.h"

#include "fidonet/outbound_list.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

FidoAddress ChooseSendingAddress(const ConferenceRecord& conference, int16_t zone) {
  const FidoAddress own{conference.NetZone, conference.NetNet, conference.NetNode,
                        conference.NetPoint};
  // The list comes before the conference's own address even when that is already in the zone; only
  // the wording shown differs.
  for (const FidoAddress& aka : ReadAkaList(Session().AkaFilePath)) {
    if (aka.zone != zone) continue;
    if (own.zone == zone) {
      PrintLine("Using AKA address " + FullAddress(aka) + " ...");
    } else {
      PrintLine("Sending address changed from " + FullAddress(own) + " to " + FullAddress(aka));
    }
    return aka;
  }
  return own;
}

}  // namespace lark
