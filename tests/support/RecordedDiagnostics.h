#pragma once
// The diagnostic channel's lines recorded in place of its sink while the
// recorder lives; the sink before it comes back afterwards. Lines may come
// from any thread, also from one that finishes a line after the recorder went.

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Diagnostics.h"

namespace vx::testing_support {

class RecordedDiagnostics {
 public:
  RecordedDiagnostics()
      : previous_(SetDiagnosticSink([lines = lines_](const std::string& line) {
          const std::lock_guard guard(lines->mutex);
          lines->lines.push_back(line);
        })) {}
  ~RecordedDiagnostics() { SetDiagnosticSink(std::move(previous_)); }
  RecordedDiagnostics(const RecordedDiagnostics&) = delete;
  RecordedDiagnostics& operator=(const RecordedDiagnostics&) = delete;

  // The lines written so far, which are forgotten.
  std::vector<std::string> Take() {
    const std::lock_guard guard(lines_->mutex);
    return std::exchange(lines_->lines, {});
  }

 private:
  struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  const std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
  DiagnosticSink previous_;
};

}  // namespace vx::testing_support
