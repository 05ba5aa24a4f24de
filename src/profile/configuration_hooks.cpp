/*
 * Hands out the hooks held in the door context by reference.
 */
#include "profile/configuration_hooks.h"

#include "session/door_context.h"

namespace lark {

ConfigurationHooks& ConfigurationMenuHooks() { return Door().parts.Get<ConfigurationHooks>(); }

}  // namespace lark
