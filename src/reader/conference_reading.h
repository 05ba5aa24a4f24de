#pragma once

#include <cstdint>

#include "reader/reading_run.h"

// How the online reader goes through the current conference, by its kind of
// message base.
namespace lark {

struct ConferenceReading {
  ReadingRange (*range)(int conference);
  // Shows the messages from `start` on, recording each one shown in `run`
  // and setting HighestRead to the pointer value of the last header read.
  void (*read)(int conference, int32_t start, bool personal_only, ReadingRun* run);
  // Whether the reader searches the base for the start ("Locating message:").
  bool locates_start = false;
};

const ConferenceReading& CurrentConferenceReading();

}  // namespace lark
