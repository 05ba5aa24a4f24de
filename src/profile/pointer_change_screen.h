#pragma once

// The message pointer change screen (option "X" of the configuration menu):
// the caller's active conferences with the last-read pointer and the
// highest message number of each, where the caller sets pointers one
// conference at a time (with that conference's extraction choices), sets
// all of them to leave a number of messages unread, or puts all of them
// back to their previous values.  Every change is written at once.
namespace lark {

// Runs the screen until the caller quits or pages past the last page.
void PointerChangeScreen();

}  // namespace lark
