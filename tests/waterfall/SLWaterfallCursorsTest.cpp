// The waterfall's cursors: which line and which value index a position in
// shown units names (rounded to the nearest, halves to even, and never past
// the newest line), through the axes' scales, what goes out where there is
// nothing, and that every cursor's sinks are served.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WaterfallTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLStreamOperations.h"
#include "support/PinRecorder.h"

namespace vx {
namespace {

using Values = std::vector<double>;

// What a cursor puts out: the line and the column under it.
class CursorSinks {
 public:
  explicit CursorSinks(TSLWaterfallCursor& cursor) {
    x_->Connect(cursor.XOutputPin());
    y_->Connect(cursor.YOutputPin());
  }
  Values LastLine() const { return Last(xs_); }
  Values LastColumn() const { return Last(ys_); }
  const testing_support::PinRecorder& Lines() const { return xs_; }
  const testing_support::PinRecorder& Columns() const { return ys_; }

 private:
  // The values of the last buffer received; {-1} when none arrived.
  static Values Last(const testing_support::PinRecorder& recorder) {
    const auto received = recorder.Received();
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (const auto* supplied = it->operation->As<TOWSuppliedBufferOperation>()) {
        const IPtr<TSLRealBuffer> buffer = supplied->Value.As<TSLRealBuffer>();
        return Values(buffer->Read(), buffer->Read() + buffer->GetSize());
      }
    }
    return {-1};
  }

  runtime::ComponentPtr<runtime::TLockComponent> consumer_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  testing_support::PinRecorder xs_, ys_;
  PinPtr<TSLOWRealSinkPin> x_{
      NewPin<TSLOWRealSinkPin>(consumer_.get(), consumer_->LockPtr(), xs_.Handler())};
  PinPtr<TSLOWRealSinkPin> y_{
      NewPin<TSLOWRealSinkPin>(consumer_.get(), consumer_->LockPtr(), ys_.Handler())};
};

// Ten lines of eleven values on a 100-line time axis: line k holds k … k + 10,
// so a line shows its index in its first value and a column its value index.
class WaterfallCursors : public testing::Test, protected testing_waterfall::WaterfallFixture {
 protected:
  WaterfallCursors() {
    waterfall->XAxis().SetSamples(100);
    Feed(10);
  }

  TSLWaterfallCursor& cursor = waterfall->Cursors().Add();
  CursorSinks sinks{cursor};
};

// The values 0 … 10 of line `line` … the values of index `index` of the lines 0 … 9.
Values Line(int line) {
  Values values;
  for (int j = 0; j <= 10; ++j) values.push_back(line + j);
  return values;
}
Values Column(int index) {
  Values values;
  for (int k = 0; k < 10; ++k) values.push_back(index + k);
  return values;
}

TEST_F(WaterfallCursors, TheLineUnderTheCursorIsTheNearestHalvesToEvenAndNeverPastTheNewest) {
  struct Case {
    double x;
    int line;
  };
  for (const Case c : {Case{0, 0}, Case{0.4, 0}, Case{0.5, 0}, Case{0.6, 1}, Case{1.5, 2},
                       Case{2.5, 2}, Case{3.5, 4}, Case{6.49, 6}, Case{8.5, 8}, Case{8.51, 9},
                       Case{9.4, 9}, Case{9.5, 9}, Case{9.99, 9}}) {
    cursor.SetX(c.x);
    Paint();
    EXPECT_EQ(sinks.LastLine(), Line(c.line)) << c.x;
  }
}

TEST_F(WaterfallCursors, TheColumnUnderTheCursorIsTheNearestValueIndexHalvesToEven) {
  struct Case {
    double y;
    int index;
  };
  for (const Case c : {Case{0, 0}, Case{0.5, 0}, Case{0.51, 1}, Case{1.5, 2}, Case{2.5, 2},
                       Case{3.49, 3}, Case{4.5, 4}, Case{8.5, 8}, Case{9.5, 10}, Case{10, 10}}) {
    cursor.SetY(c.y);
    Paint();
    EXPECT_EQ(sinks.LastColumn(), Column(c.index)) << c.y;
  }
}

TEST_F(WaterfallCursors, PositionsAreShownUnitsMappedThroughEachAxisScale) {
  // The time axis labelled 0 … 198 over its 100 lines, the frequency axis
  // 0 … 20 over its 11 values: two shown units a line or a value.
  waterfall->XAxis().Model().Max.Tick = {false, 198};
  waterfall->YAxis().Model().Max.Tick = {false, 20};
  struct Case {
    double position;
    int index;
  };
  for (const Case c :
       {Case{1, 0}, Case{3, 2}, Case{5, 2}, Case{7, 4}, Case{12.6, 6}, Case{17, 8}, Case{19, 10}}) {
    cursor.SetX(c.position);
    cursor.SetY(c.position);
    Paint();
    EXPECT_EQ(sinks.LastLine(), Line(std::min(c.index, 9))) << c.position;
    EXPECT_EQ(sinks.LastColumn(), Column(c.index)) << c.position;
  }
}

TEST_F(WaterfallCursors, OutsideTheLinesOrValuesOrBeforeAnyPictureAnEmptyBufferGoesOut) {
  cursor.SetX(2);
  cursor.SetY(2);
  cursor.UpdateOutputs();  // nothing painted yet: no picture to read
  EXPECT_TRUE(sinks.LastLine().empty());
  EXPECT_TRUE(sinks.LastColumn().empty());
  struct Case {
    double x, y;
    bool line, column;
  };
  for (const Case c : {Case{-0.01, -0.01, false, false}, Case{10, 10.01, false, false},
                       Case{9.99, 10, true, true}, Case{0, 0, true, true}}) {
    cursor.SetX(c.x);
    cursor.SetY(c.y);
    Paint();
    EXPECT_EQ(sinks.LastLine().empty(), !c.line) << c.x;
    EXPECT_EQ(sinks.LastColumn().empty(), !c.column) << c.y;
  }
}

TEST_F(WaterfallCursors, EveryCursorPutsOutAfterEachPaintAndStartsEachSinkOnBothPins) {
  TSLWaterfallCursor& second = waterfall->Cursors().Add();
  CursorSinks secondSinks(second);
  for (const testing_support::PinRecorder* recorder :
       {&sinks.Lines(), &sinks.Columns(), &secondSinks.Lines(), &secondSinks.Columns()}) {
    const auto received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    const auto* start = received[0].operation->As<TOWStartRateOperation>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Rate, 1.0);
  }
  cursor.SetX(1);
  cursor.SetY(1);
  second.SetX(7);
  second.SetY(4);
  Paint();
  EXPECT_EQ(sinks.LastLine(), Line(1));
  EXPECT_EQ(sinks.LastColumn(), Column(1));
  EXPECT_EQ(secondSinks.LastLine(), Line(7));
  EXPECT_EQ(secondSinks.LastColumn(), Column(4));
  Feed(1);
  Paint();  // the new line is there: the cursors put out again
  EXPECT_EQ(secondSinks.LastLine(), Line(7));
  EXPECT_EQ(secondSinks.LastColumn().size(), 11u);
  EXPECT_EQ(secondSinks.Lines().Received().size(), 3u);
}

// Lines of 3, 7 and 1 values among those of 11: a line gives 0 for every
// index from its own length on, the index equal to its length included, and
// is never read past its end (a fresh block past the end holds the
// sanitizer's fill, not 0, where it is not caught as a read out of bounds).
TEST_F(WaterfallCursors, ALineNoLongerThanTheValueIndexGivesZeroAndIsNotReadPastItsEnd) {
  const std::vector<Values> shortLines = {{-1, -2, -3}, {-11, -12, -13, -14, -15, -16, -17}, {-21}};
  for (const Values& line : shortLines) {
    waterfall->Data().AddData(line.data(), static_cast<std::uint32_t>(line.size()));
  }
  Feed(1);  // eleven values again: line 13 holds 10 … 20
  for (const int index : {0, 1, 2, 3, 4, 6, 7, 8, 10}) {
    cursor.SetY(index);
    Paint();
    Values expected = Column(index);
    for (const Values& line : shortLines) {
      expected.push_back(
          index < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(index)] : 0.0);
    }
    expected.push_back(10 + index);
    EXPECT_EQ(sinks.LastColumn(), expected) << "index " << index;
  }
}

}  // namespace
}  // namespace vx
