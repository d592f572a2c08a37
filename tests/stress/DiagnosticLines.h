#pragma once
// The diagnostic channel's lines during a stress run (platform/rtl/
// Diagnostics.h), counted by kind: while it lives it is the channel's sink,
// and it passes each line on to the Qt logging category the program routes
// the channel into (platform/ui/DiagnosticCategory.h), so that the run's
// output shows the lines as the program's does. A component thread that
// ended ("The thread <name> gave up: <text>", written by the runtime's thread
// loop when an exception ends it) fails the run; a step that failed while its
// thread went on, or a component stopped after its steps failed again and
// again, is listed.
//
// Threads: lines come from any thread; the summary is read once the
// components' threads have ended. mutex_ guards the counts; every writer
// already takes the channel's own lock to find its sink, so this one adds no
// ordering between writers that could hide a data race from ThreadSanitizer.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/rtl/Diagnostics.h"

namespace vx::stress {

class DiagnosticLines {
 public:
  enum class Kind { kThreadEnded, kStepFailed, kComponentStopped, kOther };
  static constexpr std::size_t kKinds = 4;

  // What a line says, by the texts the runtime writes.
  static Kind KindOf(std::string_view line);

  DiagnosticLines();
  ~DiagnosticLines();
  DiagnosticLines(const DiagnosticLines&) = delete;
  DiagnosticLines& operator=(const DiagnosticLines&) = delete;

  void Print();
  bool AnyThreadEnded();

 private:
  void Add(const std::string& line);

  std::mutex mutex_;
  std::array<std::uint64_t, kKinds> counts_{};  // by Kind; under mutex_
  // The lines of the threads' kinds, each once with its count; under mutex_.
  std::map<std::string, std::uint64_t> thread_lines_;
  DiagnosticSink previous_;
};

}  // namespace vx::stress
