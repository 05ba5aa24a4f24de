#pragma once

// Registers the conference selection and the caller's door user record with
// the session core, on a fresh conference and profile state.  Called once at
// every call's start, after the door context has been reset.
namespace lark {

void InstallConferenceAndProfileParts();

// Start-up: makes conference 1 current and takes the caller's security
// there as the main security.
void SelectFirstConference();

}  // namespace lark
