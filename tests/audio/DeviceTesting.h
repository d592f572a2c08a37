#pragma once
// What the device components' tests share: the virtual backend installed,
// the test's thread as the user-interface thread, the errors and warnings a
// component reports, and the backend's calls as short text.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "StreamTesting.h"
#include "audio/SLErrorEvents.h"
#include "platform/runtime/MainThread.h"
#include "support/VirtualWave.h"

namespace vx::testing_devices {

using wave::VirtualCall;
using wave::WaveDirection;
using Names = std::vector<std::string>;

// Errors (handled) and warnings as "text code", from any thread.
class Reports {
 public:
  TSLErrorEvent ErrorHandler() {
    return
        [this](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
          Add(errors_, text, code);
          handled = true;
        };
  }
  TSLWarningEvent WarningHandler() {
    return [this](runtime::TComponent&, const std::string& text, std::uint32_t code) {
      Add(warnings_, text, code);
    };
  }
  Names Errors() const {
    const std::lock_guard guard(mutex_);
    return errors_;
  }
  Names Warnings() const {
    const std::lock_guard guard(mutex_);
    return warnings_;
  }

 private:
  void Add(Names& list, const std::string& text, std::uint32_t code) {
    const std::lock_guard guard(mutex_);
    list.push_back(text + " " + std::to_string(code));
  }

  mutable std::mutex mutex_;
  Names errors_;
  Names warnings_;
};

// The calls the backend received, with their results, in order: "Reset", "Open!4" (failed with 4).
inline Names Calls(wave::VirtualWaveBackend& backend) {
  static const char* const kNames[] = {"DeviceCount", "DeviceName", "Open",  "Prepare",
                                       "Unprepare",   "AddBuffer",  "Write", "Start",
                                       "Pause",       "Restart",    "Reset", "Close"};
  Names calls;
  for (const wave::VirtualCallRecord& r : backend.Log()) {
    if (r.call == VirtualCall::DeviceCount || r.call == VirtualCall::DeviceName) continue;
    std::string name = kNames[static_cast<int>(r.call)];
    if (r.result != 0) name += "!" + std::to_string(r.result);
    calls.push_back(name);
  }
  return calls;
}

// `count` copies of `name`.
inline Names Times(int count, const std::string& name) {
  return Names(static_cast<std::size_t>(count), name);
}

inline Names Concat(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace vx::testing_devices
