/*
 * Checks a first-in first-out queue of doubles. Pop takes the oldest value, indexed reads and
 * writes throw EListError outside the queue, and VisitFrom walks forward from an index until the
 * visitor returns false.
 */
#include "waterfall/SLRealQueue.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

TEST(SLRealQueue, ValuesLeaveInTheOrderTheyCame) {
  TSLRealQueue queue;
  double value = -1;
  EXPECT_FALSE(queue.Pop(value));
  EXPECT_EQ(value, -1);  // untouched when there is none
  queue.Remove();        // nothing to remove: nothing happens
  for (double v : {3.0, 1.0, 2.0}) queue.Add(v);
  EXPECT_EQ(queue.GetCount(), 3);
  EXPECT_TRUE(queue.Pop(value));
  EXPECT_EQ(value, 3);
  // Pop already took 3 off, so Remove drops 1 and leaves only 2.
  queue.Remove();
  EXPECT_EQ(queue.GetCount(), 1);
  EXPECT_EQ(queue.GetItem(0), 2);
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST(SLRealQueue, ItemsAreReadAndReplacedByIndexWithinTheQueueOnly) {
  TSLRealQueue queue;
  queue.Add(1);
  queue.Add(2);
  queue.SetItem(1, 5);
  EXPECT_EQ(queue.GetItem(1), 5);
  // An index below 0 and an index equal to the count both throw, for reading and for writing
  // alike.
  for (std::int32_t bad : {-1, 2}) {
    EXPECT_THROW(queue.GetItem(bad), EListError);
    EXPECT_THROW(queue.SetItem(bad, 0), EListError);
  }
  EXPECT_EQ(queue.GetItem(0), 1);
}

TEST(SLRealQueue, ValuesAreVisitedInOrderFromAnIndexUntilTheVisitorStops) {
  TSLRealQueue queue;
  for (double v : {1, 2, 3, 4}) queue.Add(v);
  std::vector<double> seen;
  // Returning true goes on. Value 3 is still visited, and its false answer stops the walk before
  // 4.
  queue.VisitFrom(1, [&](double v) {
    seen.push_back(v);
    return v < 3;
  });
  EXPECT_EQ(seen, (std::vector<double>{2, 3}));
}

}  // namespace
}  // namespace vx
