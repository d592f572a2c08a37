/*
 * Runs the line store under two threads. A sender thread pushes numbered lines through
 * AddInputBuffer while the test thread keeps calling TransferInputBuffers and reading the drawn
 * lines, and every snapshot must be strictly increasing and no longer than the owner's depth. A
 * second run clears the store from the sender every 500 lines inside a THistorySection, while the
 * other thread toggles holding, processes pending data, replaces a line and reads back. That run
 * must finish with extremes that match the lines held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "StoreTesting.h"
#include "waterfall/SLWaterfallBuffers.h"

namespace vx {
namespace {

using testing_waterfall::Firsts;
using testing_waterfall::Numbered;
using testing_waterfall::RecordingOwner;

// adjacent_find with greater_equal stops at the first pair whose earlier value is not smaller, so
// {1, 2, 2} fails at the two 2s; empty and one-value vectors pass.
bool StrictlyIncreasing(const std::vector<double>& values) {
  return std::adjacent_find(values.begin(), values.end(), std::greater_equal<double>()) ==
         values.end();
}

// The running extremes agree with the lines the history holds.
void ExpectExtremesOf(RecordingOwner& owner, TSLWaterfallBuffers& store) {
  const THistorySection section(owner);  // no clear in between
  const std::vector<double> lines = Firsts(store.GetDrawData());
  // An empty history has no extremes to compare against.
  if (lines.empty()) return;
  EXPECT_EQ(store.GetLevelMin(true, 0), *std::min_element(lines.begin(), lines.end()));
  EXPECT_EQ(store.GetLevelMax(true, 0), *std::max_element(lines.begin(), lines.end()));
}

TEST(LineStoreThread, LinesPushedWhileAnotherThreadMovesThemArriveInOrderAndTheNewestStay) {
  RecordingOwner owner;
  owner.depth = 64;
  TSLWaterfallBuffers store(owner);
  constexpr int kLines = 20000;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 1; i <= kLines; ++i) store.AddInputBuffer(Numbered(i));
    done = true;
  });
  int paints = 0;
  while (!done) {
    store.TransferInputBuffers();
    const std::vector<double> history = Firsts(store.GetDrawData());
    ASSERT_TRUE(StrictlyIncreasing(history));
    ASSERT_LE(history.size(), 64u);
    ++paints;
  }
  sender.join();
  store.TransferInputBuffers();
  std::vector<double> newest;
  // kLines − 63 … kLines is 64 values, 19937 … 20000, one for each slot of the depth.
  for (int i = kLines - 63; i <= kLines; ++i) newest.push_back(i);
  EXPECT_EQ(Firsts(store.GetDrawData()), newest);
  ExpectExtremesOf(owner, store);
  // Proves the reading loop ran at least once while the sender was still pushing.
  EXPECT_GT(paints, 0);
}

// A start clears the waterfall from the delivering thread (component lock,
// history lock, input lock) while the user-interface thread paints, holds,
// reads the lines back and replaces lines: every order of these must end.
TEST(LineStoreThread, ClearsFromTheDeliveringThreadDuringPaintsHoldsAndReadsEnd) {
  RecordingOwner owner;
  owner.depth = 32;
  TSLWaterfallBuffers store(owner);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 1; i <= 20000; ++i) {
      store.AddInputBuffer(Numbered(i));
      if (i % 500 == 0) {
        const THistorySection section(owner);
        store.Clear(owner.GetIsHolding());
      }
    }
    done = true;
  });
  for (int round = 0; !done; ++round) {
    // Holding on rounds 3, 10, 17 and so on, one round in seven.
    owner.holding = round % 7 == 3;
    store.TransferInputBuffers();
    store.ProcessPendingData();
    store.TrySetLine(1, Numbered(0.5));
    const std::vector<IPtr<TSLRealBuffer>> lines = store.GetData();
    ASSERT_LE(lines.size(), 64u);
    if (!owner.holding) ExpectExtremesOf(owner, store);
  }
  sender.join();
  owner.holding = false;
  store.TransferInputBuffers();
  store.ProcessPendingData();
  ExpectExtremesOf(owner, store);
  // However the clears and transfers interleaved, no more lines remain than the depth of 32.
  EXPECT_LE(store.GetLineCount(), 32);
}

}  // namespace
}  // namespace vx
