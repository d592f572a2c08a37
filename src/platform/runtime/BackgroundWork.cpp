#include "platform/runtime/BackgroundWork.h"

#include <pthread.h>

#include <exception>
#include <thread>
#include <utility>

#include "platform/runtime/MainThread.h"

namespace vx::runtime {

std::shared_ptr<TBackgroundWork> TBackgroundWork::Run(const void* owner, const char* threadName,
                                                      std::function<TAnswer()> work) {
  auto self = std::make_shared<TBackgroundWork>(owner);
  std::thread thread([self, work = std::move(work)] {
    TAnswer answer;
    try {
      answer = work();
    } catch (...) {
      // Reported where the answer would have run, through the executor's report.
      answer = [failure = std::current_exception()] { std::rethrow_exception(failure); };
    }
    Answer(self, std::move(answer));
  });
  pthread_setname_np(thread.native_handle(), threadName);
  // Never joined: a work that never comes back must not hold whoever lets go of it.
  thread.detach();
  return self;
}

void TBackgroundWork::Answer(const std::shared_ptr<TBackgroundWork>& self, TAnswer answer) {
  const std::lock_guard guard(self->mutex_);
  if (self->cancelled_ || !answer) return;  // dropped here, on the work's thread
  ExecuteOnMainThread(self->owner_, true, [self, answer = std::move(answer)] {
    if (!self->Cancelled()) answer();
  });
}

void TBackgroundWork::Cancel() {
  const std::lock_guard guard(mutex_);
  cancelled_ = true;
}

bool TBackgroundWork::Cancelled() const {
  const std::lock_guard guard(mutex_);
  return cancelled_;
}

}  // namespace vx::runtime
