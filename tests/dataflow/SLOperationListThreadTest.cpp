/*
 * Tests the operation list as a queue of notify operations. Push appends at the tail, or empties
 * the list first when its flag is true. PushBack puts an operation at the head, so the one pushed
 * back last pops first. PushLimit appends only while the count is below the limit, and each push
 * returns the resulting count. Pop and Peek leave nil in their argument when there is nothing to
 * give, and the list holds one reference for each queued entry. Two threaded tests check that
 * concurrent pushers and a popper lose or duplicate nothing, and that racing PushLimit calls stop
 * exactly at the limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "dataflow/SLOperationList.h"

namespace vx {
namespace {

IOWNotifyOperation NewOperation() {
  return Make<TOWNotifyOperation>();
}

class OperationList : public ::testing::Test {
 protected:
  // The operations popped until the list is empty.
  std::vector<IOWNotifyOperation> PopAll() {
    std::vector<IOWNotifyOperation> popped;
    IOWNotifyOperation operation;
    while (list->Pop(operation)) popped.push_back(operation);
    return popped;
  }

  // Each test gets a fresh list and five distinct operations. The fixture holds one reference to
  // each, so any RefCount above 1 comes from the list or a popped copy.
  const IPtr<ISLOperationList> list = Make<TSLOperationList>();
  const IOWNotifyOperation a = NewOperation(), b = NewOperation(), c = NewOperation(),
                           d = NewOperation(), x = NewOperation();
};

TEST_F(OperationList, PushQueuesAtTheTailAndPushBackAtTheHead) {
  EXPECT_EQ(list->Push(a, false), 1);
  EXPECT_EQ(list->Push(b, false), 2);
  // c is pushed back, so it is popped ahead of a and b even though it came last.
  EXPECT_EQ(list->PushBack(c), 3);
  EXPECT_EQ(PopAll(), (std::vector{c, a, b}));

  list->PushBack(a);
  list->PushBack(b);  // the later one is handled first
  EXPECT_EQ(PopAll(), (std::vector{b, a}));
}

TEST_F(OperationList, ASingleItemPushLeavesOnlyThatItem) {
  list->Push(a, false);
  list->Push(b, false);
  list->Push(c, false);
  // Pushing with true discards a, b and c, so the count is 1.
  EXPECT_EQ(list->Push(d, true), 1);
  EXPECT_EQ(PopAll(), (std::vector{d}));
}

TEST_F(OperationList, PushLimitAppendsOnlyBelowTheLimit) {
  list->Push(a, false);
  // One item plus b makes 2, which reaches the limit. x is then refused, and with a limit of 0 it
  // is refused too; a refused push returns the unchanged count.
  EXPECT_EQ(list->PushLimit(b, 2), 2);
  EXPECT_EQ(list->PushLimit(x, 2), 2);  // dropped
  EXPECT_EQ(x->RefCount(), 1);          // the list kept no reference
  EXPECT_EQ(list->PushLimit(x, 0), 2);
  EXPECT_EQ(PopAll(), (std::vector{a, b}));
}

TEST_F(OperationList, AnEmptyListAnswersFalseAndNil) {
  // operation starts as a so the test can see Pop and Peek overwrite it with nil.
  IOWNotifyOperation operation = a;
  EXPECT_FALSE(list->Pop(operation));
  EXPECT_EQ(operation, nullptr);
  operation = a;
  EXPECT_FALSE(list->Peek(operation));
  EXPECT_EQ(operation, nullptr);
  EXPECT_EQ(list->ItemsCount(), 0);
}

TEST_F(OperationList, PeekShowsTheHeadAndLeavesIt) {
  list->Push(a, false);
  list->Push(b, false);
  IOWNotifyOperation operation;
  EXPECT_TRUE(list->Peek(operation));
  EXPECT_EQ(operation, a);
  EXPECT_EQ(list->ItemsCount(), 2);
  EXPECT_EQ(PopAll(), (std::vector{a, b}));
}

TEST_F(OperationList, NilIsQueuedLikeAnyOperation) {
  list->Push(nullptr, false);
  list->Push(a, false);
  IOWNotifyOperation operation = b;
  // Peek answers false when the head is nil even though two items are queued, while Pop answers
  // true and removes the nil entry.
  EXPECT_FALSE(list->Peek(operation));  // the head is nil
  EXPECT_EQ(list->ItemsCount(), 2);
  EXPECT_TRUE(list->Pop(operation));
  EXPECT_EQ(operation, nullptr);
  EXPECT_EQ(PopAll(), (std::vector{a}));
}

TEST_F(OperationList, HoldsOneReferencePerQueuedOperationAndClearReleasesThem) {
  list->Push(a, false);
  list->Push(a, false);
  list->PushBack(b);
  // a is queued twice, so its count is 1 plus 2; b is queued once, so its count is 1 plus 1.
  EXPECT_EQ(a->RefCount(), 3);
  EXPECT_EQ(b->RefCount(), 2);
  list->Clear();
  EXPECT_EQ(list->ItemsCount(), 0);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(b->RefCount(), 1);

  list->Push(c, false);
  list->Push(d, true);  // releases c
  EXPECT_EQ(c->RefCount(), 1);
  IOWNotifyOperation popped;
  list->Pop(popped);
  EXPECT_EQ(d->RefCount(), 2);  // the test's and the popped one: the list let go
}

// Pushers at both ends and a popper on other threads: every operation comes out
// exactly once.
TEST(OperationListThreads, ConcurrentCallsLoseAndDoubleNothing) {
  // Four pushers each push 2000, so the popper must collect 8000 operations. The test `(i + p) %
  // 3` mixes PushBack into each thread's Push calls at a different phase.
  constexpr int kPushers = 4;
  constexpr int kPerPusher = 2000;
  const IPtr<ISLOperationList> list = Make<TSLOperationList>();
  std::atomic<int> pushersDone{0};
  std::vector<std::uint32_t> poppedIds;
  std::vector<std::thread> threads;
  for (int p = 0; p < kPushers; ++p) {
    threads.emplace_back([&, p] {
      for (int i = 0; i < kPerPusher; ++i) {
        if ((i + p) % 3 == 0) {
          list->PushBack(NewOperation());
        } else {
          list->Push(NewOperation(), false);
        }
      }
      ++pushersDone;
    });
  }
  threads.emplace_back([&] {
    IOWNotifyOperation operation;
    // The popper stops only when every pusher has finished and the list is empty, so items pushed
    // late are still collected.
    while (pushersDone < kPushers || list->ItemsCount() > 0) {
      // The test relies on distinct operations having distinct IDs: after sorting, adjacent_find
      // shows no ID popped twice, and the size check shows none lost.
      if (list->Pop(operation)) poppedIds.push_back(operation->OperationID());
    }
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(poppedIds.size(), std::size_t{kPushers * kPerPusher});
  std::sort(poppedIds.begin(), poppedIds.end());
  EXPECT_EQ(std::adjacent_find(poppedIds.begin(), poppedIds.end()), poppedIds.end());
}

// PushLimit checks and appends in one step, so racing pushers never pass the limit.
TEST(OperationListThreads, RacingLimitedPushesStopExactlyAtTheLimit) {
  // Four threads try 500 pushes each, 2000 in all, against a limit of 8; exactly 8 must remain.
  constexpr std::int32_t kLimit = 8;
  const IPtr<ISLOperationList> list = Make<TSLOperationList>();
  std::atomic<bool> overLimit{false};
  std::vector<std::thread> threads;
  for (int p = 0; p < 4; ++p) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        if (list->PushLimit(NewOperation(), kLimit) > kLimit) overLimit = true;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(overLimit);
  EXPECT_EQ(list->ItemsCount(), kLimit);
}

}  // namespace
}  // namespace vx
