#include "profile/configuration_hooks.h"

namespace lark {

ConfigurationHooks& ConfigurationMenuHooks() {
  static ConfigurationHooks hooks;
  return hooks;
}

void ResetConfigurationMenuHooks() { ConfigurationMenuHooks() = ConfigurationHooks(); }

}  // namespace lark
