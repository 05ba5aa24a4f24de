#pragma once

#include <functional>
#include <string>

// What the configuration menu reaches through functions that other parts of
// the door register at start-up: the archiver and protocol lists belong to
// the transfer code, which stands above the profile.
namespace lark {

struct ConfigurationHooks {
  // The caller's pick from the archiver list; empty when no archiver can be
  // offered.  Empty function: no archiver list in this build.
  std::function<std::string()> choose_archiver;
  // The caller's pick from the protocol definition file; 0 when there is no
  // such file or it offered nothing, and the built-in question is asked.
  // Empty function: no protocol file in this build.
  std::function<char()> choose_protocol;
};

// The configuration menu's upcalls for this call (in the door context).
ConfigurationHooks& ConfigurationMenuHooks();

}  // namespace lark
