#pragma once
// Holds a stop section of a lock on a thread of its own for as long as it
// lives, so that a test can show what other threads' sections do meanwhile.

#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"

namespace vx::testing_support {

class HeldStop {
 public:
  // Returns once the stop section is held.
  explicit HeldStop(runtime::IBasicLock& lock)
      : thread_([this, &lock] {
          const runtime::LockSection stop = lock.StopLock();
          held_->Signal();
          end_->WaitFor(runtime::kInfinite);
        }) {
    EXPECT_TRUE(held_->WaitFor(kPatience));
  }
  ~HeldStop() {
    end_->Signal();
    thread_.join();
  }
  HeldStop(const HeldStop&) = delete;
  HeldStop& operator=(const HeldStop&) = delete;

 private:
  static constexpr std::uint32_t kPatience = 5000;
  const IPtr<runtime::IEvent> held_ = runtime::CreateEvent(runtime::EventReset::Manual);
  const IPtr<runtime::IEvent> end_ = runtime::CreateEvent(runtime::EventReset::Manual);
  std::thread thread_;  // last: it starts once the events exist
};

}  // namespace vx::testing_support
