#pragma once

// A watchdog for calls that must not wait on a FIFO: a regression fails the
// test instead of hanging it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace lark::testing {

// Runs `call` on another thread.  When it has not returned within a few
// seconds (it waits in an open of the FIFO at `fifo_host_path`), the test
// fails and the FIFO's other end is opened from here, so that the call
// returns and the thread ends.  True when the call returned in time.
inline bool ReturnsDespiteFifo(const std::function<void()>& call,
                               const std::string& fifo_host_path) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  ADD_FAILURE() << "blocked in an open of the FIFO " << fifo_host_path;
  // Both ends at once: a reader or a writer waiting in open() goes on, and
  // once this end is closed again a reader meets the end of the file.
  const int other_end = open(fifo_host_path.c_str(), O_RDWR | O_NONBLOCK);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (other_end >= 0) close(other_end);
  done.wait();
  return false;
}

}  // namespace lark::testing
