/*
 * Tests a component that owns a change-notify lock. ComponentLoaded runs once: with true when the
 * component is built by code, and with false when it is loaded under its owner. Changes notified
 * through the lock, by its setters or by a persistent object sharing it, reach ComponentChanged,
 * and a lock kept after the component is gone no longer calls it. Destruction runs inside a stop
 * section, so another thread's section comes back empty, and a setter changes nothing while a stop
 * is pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/LockComponent.h"
#include "platform/runtime/LockPersistent.h"
#include "platform/runtime/Setters.h"
#include "support/HeldStop.h"

namespace vx::runtime {
namespace {

class TSource : public TLockComponent {
 public:
  explicit TSource(TComponent* owner) : TLockComponent(owner) {}

  std::vector<bool> loadedCalls;
  int changes = 0;
  // Lets a test run code while the component is being destroyed.
  std::function<void()> beforeDestruction;

  int Level() const { return level_; }
  void SetLevel(int value) { Setter(Lock(), level_, value); }

 protected:
  void ComponentLoaded(bool createdByCode) override { loadedCalls.push_back(createdByCode); }
  void ComponentChanged() override { ++changes; }
  void BeforeDestruction() override {
    if (beforeDestruction) beforeDestruction();
  }

 private:
  int level_ = 0;
};

TEST(LockComponent, ComponentLoadedRunsAfterConstructionByCode) {
  ComponentPtr<TSource> source(NewComponent<TSource>(nullptr));
  EXPECT_EQ(source->loadedCalls, std::vector<bool>{true});
}

TEST(LockComponent, ComponentLoadedWaitsForTheEndOfLoading) {
  ComponentPtr<TComponent> form(NewComponent<TComponent>(nullptr));
  form->BeginLoading();
  TSource* source = NewComponent<TSource>(form.get());
  EXPECT_TRUE(source->loadedCalls.empty());
  source->Loaded();
  form->Loaded();
  // Across both Loaded calls the hook runs only once, with false.
  EXPECT_EQ(source->loadedCalls, std::vector<bool>{false});
}

TEST(LockComponent, ChangesNotifiedThroughItsLockCallItsChangeHook) {
  ComponentPtr<TSource> source(NewComponent<TSource>(nullptr));
  TLockPersistent format(source.get(), source->LockPtr());
  source->SetLevel(3);
  source->SetLevel(3);
  format.RaiseChange();
  // The first SetLevel changes 0 to 3 and notifies. The second stores an equal value and does not.
  // RaiseChange through the shared lock makes the count 2.
  EXPECT_EQ(source->changes, 2);
  EXPECT_EQ(&format.Lock(), &source->Lock());
}

TEST(LockComponent, ALockThatOutlivesItsComponentNoLongerCallsIt) {
  IPtr<IChangeNotifyLock> lock;
  {
    ComponentPtr<TSource> source(NewComponent<TSource>(nullptr));
    lock = source->LockPtr();
  }
  // The lock outlives the component because this test holds its own reference, and it still grants
  // sections afterwards.
  lock->NotifyChange();  // must not reach the freed component
  EXPECT_TRUE(lock->WriteLock());
}

// While the component is being destroyed, a handler on another thread that
// wants its lock gives up at once instead of waiting.
TEST(LockComponent, DestructionRunsInsideAStopSection) {
  TSource* source = NewComponent<TSource>(nullptr);
  const IPtr<IChangeNotifyLock> lock = source->LockPtr();
  std::atomic<bool> handlerRan{false};
  std::atomic<bool> handlerSectionEmpty{false};
  source->beforeDestruction = [&] {
    std::thread handler([&] {
      const LockSection section = lock->WriteLock();
      handlerSectionEmpty = section.IsEmpty();
      if (section) handlerRan = true;
    });
    // The join keeps the handler inside the destruction. Its section comes back empty, so its body
    // never runs.
    handler.join();
  };
  source->Free();
  EXPECT_TRUE(handlerSectionEmpty);
  EXPECT_FALSE(handlerRan);
  EXPECT_FALSE(lock->Parts()[0]->StopPending());
}

TEST(LockComponent, ASetterDoesNothingWhileAStopIsPending) {
  ComponentPtr<TSource> source(NewComponent<TSource>(nullptr));
  {
    // While this object lives, the component's lock has a stop pending, so the setter neither
    // stores 5 nor notifies.
    const testing_support::HeldStop stop(source->Lock());
    source->SetLevel(5);
  }
  EXPECT_EQ(source->Level(), 0);
  EXPECT_EQ(source->changes, 0);
}

}  // namespace
}  // namespace vx::runtime
