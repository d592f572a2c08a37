#include "waterfall/SLWaterfallBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "StoreTesting.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_waterfall::Firsts;
using testing_waterfall::Line;
using testing_waterfall::Numbered;
using testing_waterfall::RecordingOwner;
using Lines = std::vector<double>;

class LineStore : public testing::Test {
 protected:
  RecordingOwner owner;
  TSLWaterfallBuffers store{owner};

  void Push(std::initializer_list<double> numbers) {
    for (double n : numbers) store.AddInputBuffer(Numbered(n));
  }
  Lines History() { return Firsts(store.GetDrawData()); }
  // Running extremes as the level range sees them with autoscale on.
  double Min() { return store.GetLevelMin(true, -1); }
  double Max() { return store.GetLevelMax(true, -1); }
};

TEST_F(LineStore, APaintMovesTheNewestQueuedLinesOnlyAndTheOldestQueuedAreDropped) {
  Push({1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(owner.added);
  EXPECT_EQ(store.GetLineCount(), 0);  // nothing moves before the paint
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{3, 4, 5, 6}));
  EXPECT_EQ(store.GetNewBuffersCount(), 4);
  EXPECT_TRUE(owner.changed);
  EXPECT_EQ(owner.lineSize, 3);

  Push({7});
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{4, 5, 6, 7}));  // the oldest line leaves the history
  EXPECT_EQ(store.GetNewBuffersCount(), 5);
  store.ResetNewBuffersCount();
  EXPECT_EQ(store.GetNewBuffersCount(), 0);
}

TEST_F(LineStore, TheStoreKeepsCopiesTheSenderMayChangeItsLineAfterwards) {
  const IPtr<TSLRealBuffer> line = Line({1, 2, 3});
  store.AddInputBuffer(line);
  line->SetItem(0, 99);
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{1}));
  store.AddInputBuffer(nullptr);  // no line: nothing queued
  store.TransferInputBuffers();
  EXPECT_EQ(store.GetLineCount(), 1);
}

TEST_F(LineStore, TheFirstLineSetsBothExtremesWithoutScrollingTheLevels) {
  EXPECT_EQ(Min(), -1);  // no line: the axis's end
  store.AddInputBuffer(Line({5, -2, 7}));
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), -2);
  EXPECT_EQ(Max(), 7);
  EXPECT_EQ(owner.scrolled, 0);
  EXPECT_EQ(store.GetLevelMin(false, 10), 10);  // autoscale off: the axis's ends
  EXPECT_EQ(store.GetLevelMax(false, 20), 20);
}

TEST_F(LineStore, ANewLineWidensTheExtremesOnlyWhenItPassesThem) {
  struct Case {
    std::initializer_list<double> line;
    double min, max;
    int scrolls;
  };
  const Case cases[] = {
      {{0, 7}, -2, 7, 0},    // equal maximum: nothing
      {{-1, 3}, -2, 7, 0},   // inside: nothing
      {{-3, 8}, -3, 8, 2},   // both passed: two scrolls
      {{-3, 9}, -3, 9, 1},   // the maximum only
  };
  store.AddInputBuffer(Line({-2, 7}));
  store.TransferInputBuffers();
  owner.depth = 100;
  for (const Case& c : cases) {
    owner.scrolled = 0;
    store.AddInputBuffer(Line(c.line));
    store.TransferInputBuffers();
    EXPECT_EQ(Min(), c.min);
    EXPECT_EQ(Max(), c.max);
    EXPECT_EQ(owner.scrolled, c.scrolls);
    EXPECT_EQ(owner.scrolledWithoutForce, 0);
  }
}

TEST_F(LineStore, WhenTheLineThatLeavesHeldAnExtremeTheRemainingLinesGiveIt) {
  owner.depth = 3;
  for (auto line : {Line({0, 10}), Line({-5, 4}), Line({1, 6})}) store.AddInputBuffer(line);
  store.TransferInputBuffers();
  EXPECT_EQ(Max(), 10);
  EXPECT_EQ(Min(), -5);

  owner.scrolled = 0;
  store.AddInputBuffer(Line({2, 3}));  // the line of the maximum leaves
  store.TransferInputBuffers();
  EXPECT_EQ(Max(), 6);
  EXPECT_EQ(Min(), -5);  // the minimum did not leave: it stays
  EXPECT_EQ(owner.scrolled, 1);

  store.AddInputBuffer(Line({2, 3}));  // the line of the minimum leaves
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), 1);
  EXPECT_EQ(Max(), 6);
}

// Spectrum lines all hold 0 in bin 0: the departing line's minimum is shared by
// the others, and the rescan may end at the first of them.
TEST_F(LineStore, AnExtremeSharedWithTheRemainingLinesStays) {
  owner.depth = 3;
  for (auto line : {Line({0, 9}), Line({0, 4}), Line({-0.0, 9})}) store.AddInputBuffer(line);
  store.TransferInputBuffers();
  store.AddInputBuffer(Line({1, 2}));  // the first line of both extremes leaves
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), 0);
  EXPECT_FALSE(std::signbit(Min()));  // the first remaining line's 0, as a full scan finds
  EXPECT_EQ(Max(), 9);
  store.AddInputBuffer(Line({1, 2}));
  store.TransferInputBuffers();
  EXPECT_TRUE(std::signbit(Min()));
}

TEST_F(LineStore, ValuesThatAreNoFiniteNumbersTakeNoPartInTheLevelRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  owner.depth = 3;
  // Only non-finite values so far: the axis's ends.
  store.AddInputBuffer(Line({inf, nan, -inf}));
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), -1);
  EXPECT_EQ(Max(), -1);
  store.AddInputBuffer(Line({nan, 1, inf, 5}));
  store.AddInputBuffer(Line({-inf, 2, nan}));
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), 1);
  EXPECT_EQ(Max(), 5);
  // The line without a finite value leaves, then the line of both extremes.
  store.AddInputBuffer(Line({3, inf}));
  store.AddInputBuffer(Line({nan, 4}));
  store.TransferInputBuffers();
  EXPECT_EQ(Min(), 2);
  EXPECT_EQ(Max(), 4);
  store.SetLine(0, Line({inf, 7, -inf}));  // the line of the minimum is replaced
  EXPECT_EQ(Min(), 3);
  EXPECT_EQ(Max(), 7);
}

TEST_F(LineStore, ReplacingTheLineOfTheMaximumRescansEveryLineTheNewOneIncluded) {
  for (auto line : {Line({0, 10}), Line({-5, 4}), Line({1, 6})}) store.AddInputBuffer(line);
  owner.depth = 8;
  store.TransferInputBuffers();
  owner.scrolled = 0;
  ASSERT_TRUE(store.TrySetLine(0, Line({0, 5})));
  EXPECT_EQ(Max(), 6);
  EXPECT_EQ(Min(), -5);
  EXPECT_EQ(owner.scrolled, 1);
  EXPECT_EQ(Firsts(store.GetDrawData()), (Lines{0, -5, 1}));
  EXPECT_EQ(store.GetNewBuffersCount(), 3);  // a replacement redraws every line

  ASSERT_TRUE(store.TrySetLine(1, Line({-1, 12})));  // the line of the minimum: rescanned
  EXPECT_EQ(Max(), 12);
  EXPECT_EQ(Min(), -1);
}

TEST_F(LineStore, HeldLinesWaitAndAreAppendedWhenTheHoldEnds) {
  owner.depth = 16;
  Push({1, 2});
  store.TransferInputBuffers();
  owner.holding = true;
  Push({3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  owner.changed = false;
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{1, 2}));
  EXPECT_FALSE(owner.changed);
  EXPECT_FALSE(store.ProcessPendingData());  // still held: nothing

  owner.holding = false;
  EXPECT_TRUE(store.ProcessPendingData());
  EXPECT_EQ(History(), (Lines{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_TRUE(owner.changed);
  owner.needsRecalc = false;
  EXPECT_FALSE(store.ProcessPendingData());  // nothing left to apply
}

TEST_F(LineStore, TheHeldListKeepsTheNewestLines) {
  owner.holding = true;
  for (double n : {1, 2, 3}) {
    Push({n * 10, n * 10 + 1, n * 10 + 2});
    store.TransferInputBuffers();
  }
  owner.holding = false;
  store.ProcessPendingData();
  EXPECT_EQ(History(), (Lines{22, 30, 31, 32}));
}

TEST_F(LineStore, AClearWhileHeldWaitsForTheHoldToEndAndDropsTheHeldLines) {
  Push({1, 2});
  store.TransferInputBuffers();
  owner.holding = true;
  Push({3});
  store.TransferInputBuffers();
  {
    const THistorySection section(owner);
    store.Clear(true);
  }
  EXPECT_EQ(History(), (Lines{1, 2}));  // the picture stands
  Push({4});
  store.TransferInputBuffers();
  owner.holding = false;
  store.ProcessPendingData();
  EXPECT_EQ(History(), (Lines{4}));
  EXPECT_EQ(Max(), 4);
}

TEST_F(LineStore, AClearWhenNotHeldEmptiesTheHistoryAndResetsTheExtremes) {
  Push({5});
  store.TransferInputBuffers();
  Push({6});  // queued, not yet moved: the input queue stays
  {
    const THistorySection section(owner);
    store.Clear(false);
  }
  EXPECT_EQ(store.GetLineCount(), 0);
  EXPECT_EQ(store.GetNewBuffersCount(), 0);
  EXPECT_EQ(store.GetLevelMax(true, -1), -1);
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{6}));
}

TEST_F(LineStore, SetLineCountsOverTheHistoryThenTheHeldLines) {
  owner.depth = 8;
  Push({1, 2, 3});
  store.TransferInputBuffers();
  owner.holding = true;
  Push({4, 5});
  store.TransferInputBuffers();

  EXPECT_FALSE(store.TrySetLine(5, Numbered(0)));  // history 3 + held 2: no line 5
  try {
    store.SetLine(5, Numbered(0));
    FAIL() << "no range error";
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Index out of range = 5");
  }
  EXPECT_TRUE(store.TrySetLine(4, Numbered(50)));  // a held line
  EXPECT_TRUE(store.TrySetLine(1, Numbered(20)));  // remembered until the hold ends
  EXPECT_EQ(History(), (Lines{1, 2, 3}));
  EXPECT_EQ(Firsts(store.GetData()), (Lines{1, 20, 3, 4, 50}));
  EXPECT_EQ(store.GetNewBuffersCount(), 5);

  owner.holding = false;
  store.ProcessPendingData();
  EXPECT_EQ(History(), (Lines{1, 20, 3, 4, 50}));
}

TEST_F(LineStore, GetDataAddsTheHeldLinesOnlyWhileTheHistoryIsNotFull) {
  owner.depth = 512;
  Push({1, 2, 3});
  store.TransferInputBuffers();
  owner.holding = true;
  Push({4, 5});
  EXPECT_EQ(Firsts(store.GetData()), (Lines{1, 2, 3, 4, 5}));  // moves the queue first
  EXPECT_EQ(store.GetDrawData().size(), 3u);

  owner.depth = 3;
  EXPECT_EQ(Firsts(store.GetData()), (Lines{1, 2, 3}));
}

// A replacement remembered while held, for a line that a deferred clear takes
// away, has nothing to replace: it is dropped, nothing is read beyond the history.
TEST_F(LineStore, AReplacementWhoseLineWentWithADeferredClearIsDropped) {
  Push({1, 2, 3});
  store.TransferInputBuffers();
  owner.holding = true;
  ASSERT_TRUE(store.TrySetLine(2, Numbered(30)));
  {
    const THistorySection section(owner);
    store.Clear(true);
  }
  Push({7});
  store.TransferInputBuffers();
  owner.holding = false;
  store.ProcessPendingData();
  EXPECT_EQ(History(), (Lines{7}));
}

// The hold ended but the held state is not applied yet, and it holds a
// deferred clear: the line asked for is gone once it is applied.
TEST_F(LineStore, SetLineAfterTheHoldEndedLooksAtTheHistoryAsTheDeferredClearLeftIt) {
  Push({1, 2, 3});
  store.TransferInputBuffers();
  owner.holding = true;
  {
    const THistorySection section(owner);
    store.Clear(true);
  }
  owner.holding = false;
  EXPECT_FALSE(store.TrySetLine(1, Numbered(20)));
  EXPECT_EQ(store.GetLineCount(), 0);
}

TEST_F(LineStore, ALoweredDepthIsReachedByTheNextAppend) {
  owner.depth = 6;
  Push({1, 2, 3, 4, 5, 6});
  store.TransferInputBuffers();
  owner.depth = 2;
  Push({7});
  store.TransferInputBuffers();
  EXPECT_EQ(History(), (Lines{6, 7}));
  EXPECT_EQ(Min(), 6);
  EXPECT_EQ(Max(), 7);
}

TEST_F(LineStore, TheLineSizeFollowsTheOldestLine) {
  store.AddInputBuffer(Numbered(1, 128));
  store.AddInputBuffer(Numbered(2, 64));
  store.TransferInputBuffers();
  EXPECT_EQ(owner.lineSize, 128);
  EXPECT_EQ(store.GetLineSize(), 128);
  owner.depth = 1;
  store.AddInputBuffer(Numbered(3, 32));
  store.TransferInputBuffers();
  EXPECT_EQ(owner.lineSize, 32);
}

}  // namespace
}  // namespace vx
