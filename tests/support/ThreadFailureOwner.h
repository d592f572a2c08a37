#pragma once
// A component that records what its threads' failure paths (BasicThread.h)
// hand it on the user-interface thread, in place of raising it: each report
// as the failure's message, each stop as "stop".

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace vx::testing_support {

class TThreadFailureOwner : public runtime::TComponent {
 public:
  using TComponent::TComponent;

  // The user-interface thread only.
  const std::vector<std::string>& Reports() const { return reports_; }

 protected:
  void ThreadStepFailed(std::exception_ptr failure) override {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      reports_.push_back(e.what());
    }
  }
  void StopFailingWork() override { reports_.push_back("stop"); }

 private:
  std::vector<std::string> reports_;
};

}  // namespace vx::testing_support
