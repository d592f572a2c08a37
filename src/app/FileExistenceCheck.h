#pragma once
// Whether names name existing files, asked off the user-interface thread:
// the system's answer (a stat) may wait long on the file system, as on a hung
// network share, and the window must answer meanwhile. One question is under
// way at a time on a thread of its own (runtime/BackgroundWork.h); a name
// asked meanwhile waits, replacing any other waiting name (only the newest
// matters), and each answer runs on the user-interface thread, in the order
// asked. A question that never comes back holds nothing but the names asked
// after it.
//
// Threads: the user-interface thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/BackgroundWork.h"

namespace vx {

class TFileExistenceCheck {
 public:
  // Whether `name` named an existing file when it was asked.
  using TAnswer = std::function<void(const std::string& name, bool exists)>;

  // The answers are queued for `owner` (dropped with it).
  TFileExistenceCheck(const void* owner, TAnswer answer);
  // The answer of a question under way is dropped.
  ~TFileExistenceCheck();
  TFileExistenceCheck(const TFileExistenceCheck&) = delete;
  TFileExistenceCheck& operator=(const TFileExistenceCheck&) = delete;

  void Ask(const std::string& name);
  // A question asked and not yet answered.
  bool Pending() const { return asking_ != nullptr; }

 private:
  void AskNow(const std::string& name);
  // On the user-interface thread: the answer for `name` came; the waiting name is asked next.
  void Answered(const std::string& name, bool exists);

  const void* const owner_;
  const TAnswer answer_;
  std::shared_ptr<runtime::TBackgroundWork> asking_;  // the question under way
  std::optional<std::string> waiting_;                // the name to ask next
};

}  // namespace vx
