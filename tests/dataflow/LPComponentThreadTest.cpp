/*
 * Tests the component whose combined lock pairs an input lock with an output lock. TFilter counts
 * the change notifications that reach ComponentChanged and owns a pumping setting tied to the
 * input lock. One test holds the combined lock's write section on one thread and checks that the
 * input and output locks both wait for it. Other tests cover pending stops, change notifications
 * through each lock, the pumping and visibility properties, and named collection items.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dataflow/LPComponent.h"
#include "platform/runtime/SyncObjects.h"
#include "support/HeldStop.h"

namespace vx {
namespace {

using runtime::ComponentPtr;
using runtime::CreateEvent;
using runtime::EventReset;
using runtime::IEvent;
using runtime::LockSection;
using runtime::NewComponent;

// The limit passed to every WaitFor, so that a hung thread fails the test instead of blocking it.
constexpr std::uint32_t kPatience = 5000;

// Counts ComponentChanged calls. Its pumping setting is built on FInputLock, which is why its lock
// is the input lock.
class TFilter final : public TLPInputOutputLockComponent {
 public:
  using TLPInputOutputLockComponent::TLPInputOutputLockComponent;
  int changes = 0;
  TLPMasterPumping pumping{this, FInputLock};

 protected:
  void ComponentChanged() override { ++changes; }
};

// Counts NameChanged calls, to show that setting the same name twice notifies once.
class TNamedItem final : public TLPNamedCollectionItem {
 public:
  using TLPNamedCollectionItem::TLPNamedCollectionItem;
  int nameChanges = 0;

 protected:
  void NameChanged() override { ++nameChanges; }
};

TEST(InputOutputLockComponent, ItsLockIsThePairOfTheInputAndOutputLocks) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  // The combined lock's parts are the input lock's part, then the output lock's part, in that
  // order.
  const runtime::LockParts parts = filter->Lock().Parts();
  ASSERT_EQ(parts.Count(), 2u);
  EXPECT_EQ(parts[0], filter->InputLock().Parts()[0]);
  EXPECT_EQ(parts[1], filter->OutputLock().Parts()[0]);
  EXPECT_EQ(&filter->pumping.Lock(), &filter->InputLock());
}

TEST(InputOutputLockComponent, ASectionOfItsLockBlocksTheInputAndTheOutputLock) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  const IPtr<IEvent> holding = CreateEvent(EventReset::Manual);
  const IPtr<IEvent> release = CreateEvent(EventReset::Manual);
  // The holder keeps its write section until release is signalled. An ASSERT inside the thread
  // only ends the lambda.
  std::thread holder([&] {
    const LockSection section = filter->Lock().WriteLock();
    holding->Signal();
    ASSERT_TRUE(release->WaitFor(kPatience));
  });
  ASSERT_TRUE(holding->WaitFor(kPatience));
  std::atomic<int> entered{0};
  // A section converts to true once it is entered, so each thread that gets its lock adds 1.
  std::thread input([&] { entered += static_cast<bool>(filter->InputLock().WriteLock()); });
  std::thread output([&] { entered += static_cast<bool>(filter->OutputLock().ReadLock()); });
  // The 20 ms pause gives both threads time to try their locks while the section is still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(entered.load(), 0);
  release->Signal();
  holder.join();
  input.join();
  output.join();
  EXPECT_EQ(entered.load(), 2);
}

// While the stop is held, ExecuteWrite on the output lock and on the combined lock both return
// false without running the handler.
TEST(InputOutputLockComponent, WhileAStopIsPendingAHandlerDoesNothing) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  const testing_support::HeldStop stop(filter->Lock());
  bool handled = false;
  EXPECT_FALSE(filter->OutputLock().ExecuteWrite([&] { handled = true; }));
  EXPECT_FALSE(filter->Lock().ExecuteWrite([&] { handled = true; }));
  EXPECT_FALSE(handled);
}

TEST(InputOutputLockComponent, ChangesThroughAnyOfItsThreeLocksReachItsChangeHook) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  filter->InputLock().NotifyChange();
  filter->OutputLock().NotifyChange();
  filter->Lock().NotifyChange();
  EXPECT_EQ(filter->changes, 3);
}

// SetEnabled(false) matches the default and does not notify. Setting Priority to 3 through the
// published property and then SetPriority(3) adds only one change, because the second call repeats
// the value.
TEST(MasterPumping, NotifiesOnceForAChangeAndNeverForTheSameValue) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  EXPECT_FALSE(filter->pumping.Enabled());
  EXPECT_EQ(filter->pumping.Priority(), 0u);
  filter->pumping.SetEnabled(false);
  EXPECT_EQ(filter->changes, 0);
  filter->pumping.SetEnabled(true);
  EXPECT_EQ(filter->changes, 1);
  runtime::SetPublished(filter->pumping, "Priority", "3");
  filter->pumping.SetPriority(3);
  EXPECT_EQ(filter->pumping.Priority(), 3u);
  EXPECT_EQ(filter->changes, 2);
}

TEST(OptionalVisibilityProperty, IsVisibleByDefault) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  TLPOptionalVisibilityProperty visibility(filter.get(), filter->LockPtr());
  EXPECT_TRUE(visibility.Visible());
  // Setting Visible through its published property reports one change to the owning component.
  runtime::SetPublished(visibility, "Visible", "False");
  EXPECT_FALSE(visibility.Visible());
  EXPECT_EQ(filter->changes, 1);
}

// Before a name is set, the display name is the class name. The second SetName("Left") repeats the
// value, so both counters stay at 1.
TEST(NamedCollectionItem, ShowsItsNameOnceSetAndItsClassNameBefore) {
  ComponentPtr<TFilter> filter(NewComponent<TFilter>(nullptr));
  runtime::TLockCollectionOf<TNamedItem> items(filter.get(), filter->LockPtr());
  TNamedItem& item = items.Add();
  EXPECT_EQ(item.GetDisplayName(), "TNamedItem");
  item.SetName("Left");
  item.SetName("Left");
  EXPECT_EQ(item.GetDisplayName(), "Left");
  EXPECT_EQ(item.nameChanges, 1);
  EXPECT_EQ(filter->changes, 1);
}

}  // namespace
}  // namespace vx
