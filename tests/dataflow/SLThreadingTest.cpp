// The threading settings: defaults, the queue size's minimum, the change
// procedures and notifications, and the stored names.

#include <gtest/gtest.h>

#include "dataflow/SLThreading.h"
#include "platform/runtime/ChangeNotifyLock.h"
#include "platform/runtime/Persistent.h"

namespace vx {
namespace {

// Builds a TSLThreading on a change-notify lock whose subscriber counts notifications, and hands
// it two procedures that count priority and enable changes, so each test can tell which setter ran
// which procedure.
class SLThreading : public testing::Test {
 protected:
  int priorityChanges = 0;
  int enableChanges = 0;
  int notifications = 0;
  // The lock is made and subscribed in a lambda that runs at once, and it is declared before
  // `threading` because members are built in declaration order and `threading` takes it.
  IPtr<runtime::IChangeNotifyLock> lock = [this] {
    IPtr<runtime::IChangeNotifyLock> made = Make<runtime::TChangeNotifyLock>();
    made->Subscribe([this] { ++notifications; });
    return made;
  }();
  TSLThreading threading{nullptr, lock, [this] { ++priorityChanges; }, [this] { ++enableChanges; }};
};

TEST_F(SLThreading, StartsInTheSendersThreadWithAQueueOfFifteenThatBlocks) {
  EXPECT_FALSE(threading.Enabled());
  EXPECT_EQ(threading.Priority(), runtime::TThreadPriority::tpNormal);
  EXPECT_EQ(threading.Queue().Size(), 15u);
  EXPECT_EQ(threading.Queue().FullMode(), TSLQueueFullMode::fmBlock);
  EXPECT_FALSE(threading.OnQueueFull());
}

TEST_F(SLThreading, AQueueSizeBelowOneIsStoredAsOne) {
  threading.Queue().SetSize(0);
  EXPECT_EQ(threading.Queue().Size(), 1u);
  threading.Queue().SetSize(40);
  EXPECT_EQ(threading.Queue().Size(), 40u);
}

// Setting an equal value again does nothing: two enables and two priorities run each procedure
// once, and with the full-mode change that makes three notifications.
TEST_F(SLThreading, ChangesRunTheirProcedureAndNotifyOnce) {
  threading.SetEnabled(true);
  threading.SetEnabled(true);
  threading.SetPriority(runtime::TThreadPriority::tpHigher);
  threading.SetPriority(runtime::TThreadPriority::tpHigher);
  threading.Queue().SetFullMode(TSLQueueFullMode::fmDropData);
  EXPECT_EQ(enableChanges, 1);
  EXPECT_EQ(priorityChanges, 1);
  EXPECT_EQ(notifications, 3);  // the queue shares the owner's lock
  threading.SetOnQueueFull([](const ISLFilterThread*) {});
  EXPECT_TRUE(threading.OnQueueFull());
}

TEST_F(SLThreading, IsStoredByName) {
  runtime::SetPublished(threading, "Enabled", "True");
  runtime::SetPublished(threading, "Priority", "tpHighest");
  runtime::SetPublished(threading, "Queue.Size", "3");
  runtime::SetPublished(threading, "Queue.FullMode", "fmDropData");
  EXPECT_TRUE(threading.Enabled());
  EXPECT_EQ(threading.Priority(), runtime::TThreadPriority::tpHighest);

  // The copy has no lock and empty procedures; Assign brings over the published values, the nested
  // queue settings among them.
  TSLThreading copy{nullptr, nullptr, {}, {}};
  copy.Assign(threading);
  EXPECT_TRUE(copy.Enabled());
  EXPECT_EQ(runtime::GetPublished(copy, "Queue.Size"), "3");
  EXPECT_EQ(copy.Queue().FullMode(), TSLQueueFullMode::fmDropData);
}

}  // namespace
}  // namespace vx
