#pragma once

// The caller at the other end of the line, answering the door's prompts as a
// person does: each answer is typed only once its prompt has been sent, one
// key at a time, a few polls of the line apart, so that the door's flushes
// and its driver's habit of dropping bytes that wait behind the one read lose
// nothing a real caller would not lose.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial_line.h"

namespace lark::profiletest {

class CallerScript {
 public:
  // After `prompt` (plain text the door sends, looked for after the
  // previous prompt), type `keys`.
  void Answer(std::string prompt, std::string keys) {
    steps_.push_back(Step{std::move(prompt), std::move(keys)});
  }
  // How many prompts were answered.
  size_t answered() const { return next_; }
  size_t steps() const { return steps_.size(); }
  // Everything the door sent.
  std::string output;

  void Poll(std::string* out) {
    ++polls_;
    if (typing_.empty() && next_ < steps_.size()) {
      const Step& step = steps_[next_];
      const size_t at = output.find(step.prompt, seen_);
      if (at != std::string::npos) {
        seen_ = at + step.prompt.size();
        typing_ = step.keys;
        ++next_;
        type_at_ = polls_ + kPollsBetweenKeys;
      }
    }
    if (!typing_.empty() && polls_ >= type_at_) {
      out->push_back(typing_.front());
      typing_.erase(0, 1);
      type_at_ = polls_ + kPollsBetweenKeys;
    }
  }

 private:
  static constexpr long kPollsBetweenKeys = 8;
  struct Step {
    std::string prompt, keys;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  size_t seen_ = 0;
  std::string typing_;
  long polls_ = 0;
  long type_at_ = 0;
};

class ScriptedCallerTransport : public LineTransport {
 public:
  explicit ScriptedCallerTransport(std::shared_ptr<CallerScript> script)
      : script_(std::move(script)) {}
  DosStatus Configure(const LineSettings&) override { return 0; }
  bool CarrierPresent() override { return true; }
  void Poll(std::string* out) override { script_->Poll(out); }
  bool Write(std::string_view bytes) override {
    script_->output.append(bytes);
    return true;
  }
  void SetDtr(bool) override {}
  void Close() override {}
  int ChildInputFd() const override { return -1; }
  int ChildOutputFd() const override { return -1; }
  std::string DevicePath() const override { return ""; }

 private:
  std::shared_ptr<CallerScript> script_;
};

}  // namespace lark::profiletest
