// Fakes of the devices the core touches, shared by every test.
#ifndef QORDA_TESTING_FAKES_H_
#define QORDA_TESTING_FAKES_H_

#include <deque>
#include <string>
#include <string_view>

#include "common/keys.h"
#include "common/text_output.h"
#include "platform/clock.h"
#include "print/output/printer_channel.h"

namespace qorda::testing {

// A keyboard that replays scripted keys.  `after` polls may pass with no key
// before each scripted one, so a test can place an ESC at a given poll.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::string keys) {
    for (char c : keys) push(static_cast<unsigned char>(c));
  }
  void push(int key, int emptyPollsBefore = 0) { script.push_back({key, emptyPollsBefore}); }
  int poll() override {
    ++polls;
    if (script.empty()) return -1;
    if (script.front().wait > 0) {
      --script.front().wait;
      return -1;
    }
    int key = script.front().key;
    script.pop_front();
    return key;
  }
  int wait() override {
    if (script.empty()) return -1;
    int key = script.front().key;
    script.pop_front();
    return key;
  }
  bool atEnd() const override { return script.empty() && endsWhenEmpty; }

  struct Entry {
    int key;
    int wait;
  };
  std::deque<Entry> script;
  int polls = 0;
  bool endsWhenEmpty = true;
};

// A console that keeps everything written to it.
class RecordingOutput : public TextOutput {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A printer that keeps every byte sent to it and is off line for its first
// `offLinePolls` readiness polls.
class FakePrinter : public PrinterChannel {
 public:
  void send(std::string_view data) override { bytes.append(data); }
  bool PrinterReady() override {
    ++readyPolls;
    if (offLinePolls > 0) {
      --offLinePolls;
      return false;
    }
    return true;
  }
  std::string bytes;
  int offLinePolls = 0;
  int readyPolls = 0;
};

// A clock that ticks on demand: it stands at `now` seconds (of the day
// from `dayStart`) and moves on by `stepPerReading` after each reading of
// the monotonic clock.
class FakeClock : public Clock {
 public:
  int32_t secondsOfDay() override { return static_cast<int32_t>((dayStart + now) % 86400); }
  int64_t monotonicSeconds() override {
    int64_t t = now;
    now += stepPerReading;
    return t;
  }
  void tick(int64_t seconds) { now += seconds; }

  int64_t now = 0;
  int64_t dayStart = 12 * 3600;
  int64_t stepPerReading = 0;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_FAKES_H_
