/*
 * Tests Setter and its clamping forms. Each one stores a new value only when it differs from the
 * field, runs the update while holding the change-notify lock, then notifies the lock's
 * subscribers, and returns whether the field changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Setters.h"

namespace vx::runtime {
namespace {

class SettersTest : public testing::Test {
 protected:
  SettersTest() {
    // Counts the lock's notifications for every test.
    lock_->Subscribe([this] { ++notified_; });
  }

  const IPtr<IChangeNotifyLock> lock_ = Make<TChangeNotifyLock>();
  int notified_ = 0;
  int updated_ = 0;
  // Counts runs of the update passed to each setter.
  std::function<void()> update_ = [this] { ++updated_; };
};

TEST_F(SettersTest, AChangeIsStoredUpdatedAndNotifiedOnceAnUnchangedValueNever) {
  std::string field = "a";
  // An equal value returns false, with no update and no notification.
  EXPECT_FALSE(Setter(*lock_, field, "a", update_));
  EXPECT_EQ(notified_, 0);
  EXPECT_EQ(updated_, 0);
  EXPECT_TRUE(Setter(*lock_, field, "b", update_));
  EXPECT_EQ(field, "b");
  EXPECT_EQ(notified_, 1);
  EXPECT_EQ(updated_, 1);
  EXPECT_FALSE(Setter(*lock_, field, "b", update_));
  EXPECT_EQ(notified_, 1);
}

TEST_F(SettersTest, TheUpdateRunsBeforeTheNotificationAndInsideTheSection) {
  int field = 0;
  std::string order;
  lock_->Subscribe([&] { order += "n"; });
  Setter(*lock_, field, 1, [&] {
    order += "u";
    // Inside the update, the lock's first part is held exactly once.
    EXPECT_EQ(lock_->Parts()[0]->LevelsHeld(), 1);
  });
  EXPECT_EQ(order, "un");
}

TEST_F(SettersTest, ClampingSettersHoldTheValueWithinTheirBounds) {
  struct Case {
    const char* name;
    std::function<bool(int&, int)> set;
    int value;
    int expected;
  };
  // Each case starts from a field of 100, so the first call always changes it. For example, "max
  // lowers" sets 9, which is clamped to 5; repeating 9 clamps to 5 again, which equals the field,
  // so the call returns false.
  const Case cases[] = {
      {"min raises", [&](int& f, int v) { return SetterMin(*lock_, f, v, 1); }, 0, 1},
      {"min keeps", [&](int& f, int v) { return SetterMin(*lock_, f, v, 1); }, 7, 7},
      {"max lowers", [&](int& f, int v) { return SetterMax(*lock_, f, v, 5); }, 9, 5},
      {"max keeps", [&](int& f, int v) { return SetterMax(*lock_, f, v, 5); }, -3, -3},
      {"minmax raises", [&](int& f, int v) { return SetterMinMax(*lock_, f, v, 1, 5); }, -1, 1},
      {"minmax lowers", [&](int& f, int v) { return SetterMinMax(*lock_, f, v, 1, 5); }, 6, 5},
      {"minmax keeps", [&](int& f, int v) { return SetterMinMax(*lock_, f, v, 1, 5); }, 3, 3},
  };
  for (const Case& c : cases) {
    int field = 100;
    EXPECT_TRUE(c.set(field, c.value)) << c.name;
    EXPECT_EQ(field, c.expected) << c.name;
    EXPECT_FALSE(c.set(field, c.value)) << c.name << ": clamped to the same value";
  }
}

}  // namespace
}  // namespace vx::runtime
