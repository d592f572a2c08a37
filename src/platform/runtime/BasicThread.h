#pragma once
// Counted threads.
//
// A TBasicThread starts once its construction is complete (create it with
// Make<T>(...)), runs RunStep until it is terminated, and is ended by releasing
// it: the last release from another thread terminates it and waits for it to
// finish; the last release on the thread itself terminates it and frees the
// object when its loop has ended. An exception that escapes RunStep ends the
// loop, is written to the diagnostic channel and is kept (FatalException).

#include <atomic>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/rtl/Interfaces.h"

namespace vx::runtime {

class TComponent;

// Kept for the components that set it; threads of an unprivileged process all
// run at the normal priority.
enum class TThreadPriority {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};
std::span<const std::string_view> EnumNames(TThreadPriority);

class IBasicThread : public virtual IInterface {
 public:
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  virtual const std::string& Name() const = 0;
  virtual TThreadPriority Priority() const = 0;
  virtual void SetPriority(TThreadPriority priority) = 0;
};

class TBasicThread : public TInterfacedObject, public virtual IBasicThread {
 public:
  explicit TBasicThread(std::string name);
  // Named after the owner (its name, or its class name when it has none), ".", suffix.
  TBasicThread(const TComponent& owner, std::string_view suffix);
  ~TBasicThread() override;

  void AfterConstruction() override;
  // Sets the terminated flag; overrides also wake the thread's waits.
  void Terminate() override;
  bool Terminated() const override { return terminated_.load(std::memory_order_acquire); }
  const std::string& Name() const override { return name_; }
  TThreadPriority Priority() const override { return priority_.load(); }
  void SetPriority(TThreadPriority priority) override { priority_.store(priority); }

  bool OnOwnThread() const { return std::this_thread::get_id() == id_.load(); }
  // Waits until the thread has finished (nothing on the thread itself).
  void WaitFor();
  std::exception_ptr FatalException() const;

 protected:
  virtual void RunStep() = 0;
  void LastReleased() noexcept override;

 private:
  void ExecuteLoop();

  const std::string name_;
  std::atomic<bool> terminated_{false};
  std::atomic<TThreadPriority> priority_{TThreadPriority::tpNormal};
  std::atomic<std::thread::id> id_;
  bool free_on_exit_ = false;  // set and read on the thread itself
  std::mutex thread_mutex_;    // guards thread_
  std::thread thread_;
  mutable std::mutex fatal_mutex_;  // guards fatal_
  std::exception_ptr fatal_;
};

}  // namespace vx::runtime
