/*
 * Checks how the waterfall's view mapping turns a picture of lines and values into view scaling
 * and pixel lookups. PictureResize gives per-axis scale factors and a centre in picture
 * coordinates for a geometry, visible ranges and a view size. LookupValueAt maps a pixel back
 * through the same geometry and ranges to a stored line and value. LookupValueAtIndex does the
 * same from scale values. The ValueLookup fixture shares two short lines and one mutable range
 * set, which some tests narrow before looking up.
 */
#include "waterfall/SLWaterfallViewMapping.h"

#include <gtest/gtest.h>

#include "StoreTesting.h"

namespace vx {
namespace {

using testing_waterfall::Line;

// Geometry is 4096 lines of 128 values; a vertical picture swaps which axis carries lines, so the
// factors and centres swap too.
TEST(WaterfallViewMapping, TheWholePictureSpreadsOverTheViewAroundItsCentre) {
  struct Case {
    bool vertical, reversed;
    TSLCenteredResize expected;
  };
  const TSLWaterfallViewRanges all{0, 4095, 0, 127};
  // With the full range shown, reversal moves nothing: the centre 2048 sits mid-picture either
  // way.
  const Case cases[] = {
      {false, false, {800.0 / 4095, 400.0 / 127, 2048, 64}},
      {false, true, {800.0 / 4095, 400.0 / 127, 2048, 64}},
      {true, false, {800.0 / 127, 400.0 / 4095, 64, 2048}},
      {true, true, {800.0 / 127, 400.0 / 4095, 64, 2048}},
  };
  for (const Case& c : cases) {
    const TSLCenteredResize r =
        PictureResize(TSLWaterfallGeometry(4096, 128, c.vertical, c.reversed), all, 800, 400);
    EXPECT_DOUBLE_EQ(r.XFactor, c.expected.XFactor);
    EXPECT_DOUBLE_EQ(r.YFactor, c.expected.YFactor);
    EXPECT_DOUBLE_EQ(r.XCenter, c.expected.XCenter);
    EXPECT_DOUBLE_EQ(r.YCenter, c.expected.YCenter);
  }
}

TEST(WaterfallViewMapping, AZoomNarrowsTheSpansAndMovesTheCentre) {
  // Lines 100 … 300 and values 10 … 50 of 128.
  const TSLWaterfallViewRanges zoom{100, 300, 10, 50};
  TSLCenteredResize r = PictureResize(TSLWaterfallGeometry(4096, 128, false, false), zoom, 400, 80);
  EXPECT_DOUBLE_EQ(r.XFactor, 2);
  EXPECT_DOUBLE_EQ(r.YFactor, 2);
  // 200 lines over 400 pixels and 40 values over 80 pixels give factor 2; value rows count from
  // the top, so value 50 maps to row 128 − 50.
  EXPECT_DOUBLE_EQ(r.XCenter, 100 + 100 + 0.5);
  EXPECT_DOUBLE_EQ(r.YCenter, 20 + (128 - 50) - 0.5);
  r = PictureResize(TSLWaterfallGeometry(4096, 128, false, true), zoom, 400, 80);
  EXPECT_DOUBLE_EQ(r.XCenter, 100 + (4096 - 300) - 0.5);
}

class ValueLookup : public testing::Test {
 protected:
  TSLWaterfallLines lines{Line({10, 11, 12}), Line({20, 21, 22})};
  // Room for 4 lines of 3 values, all of it visible.
  TSLWaterfallViewRanges ranges{0, 3, 0, 2};

  TSLValueLookup At(int x, int y, bool vertical = false, bool reversed = false) {
    // View is 100 × 50 pixels, and −7 is the default for a line not yet received.
    return LookupValueAt(x, y, 100, 50, TSLWaterfallGeometry(4, 3, vertical, reversed), ranges,
                         lines, -7);
  }
};

TEST_F(ValueLookup, HorizontalPicturesHaveTimeAlongXAndHigherValuesAtTheTop) {
  EXPECT_EQ(At(0, 0).Value, 12);
  EXPECT_EQ(At(0, 50).Value, 10);
  // x 34 of 100 over 3 line spans gives 1.02; y 25 of 50 over 2 value spans gives 1.
  EXPECT_EQ(At(34, 25).Value, 21);  // t = 1.02, f = 1
  EXPECT_EQ(At(34, 25).Line, TSLLineHit::OnLine);
  EXPECT_EQ(At(100, 0, false, true).Value, 12);  // reversed: line 0 at the right
}

TEST_F(ValueLookup, VerticalPicturesHaveTimeDownwardsAndTheFirstValueAtTheLeft) {
  EXPECT_EQ(At(0, 0, true).Value, 10);
  EXPECT_EQ(At(100, 17, true).Value, 22);  // t = 1.02
}

TEST_F(ValueLookup, BeyondTheNewestLineTheDefaultAndOutsideTheViewNoValue) {
  const TSLValueLookup after = At(60, 10);  // t = 1.8 rounds to line 2, which does not exist
  EXPECT_EQ(after.Value, -7);
  EXPECT_FALSE(after.Valid);
  EXPECT_EQ(after.Line, TSLLineHit::AfterLastLine);

  ranges = {1, 3, 0, 1};  // zoomed: lines 1 … 3, values 0 … 1
  // Left of the view, not a missing line: Valid stays true with no value.
  const TSLValueLookup before = At(-10, 10);
  EXPECT_EQ(before.Value, kSLNoValue);
  EXPECT_TRUE(before.Valid);
  EXPECT_EQ(before.Line, TSLLineHit::Unknown);
  EXPECT_EQ(At(0, 60).Value, kSLNoValue);  // below the values shown
  EXPECT_EQ(LookupValueAt(1, 1, 0, 50, TSLWaterfallGeometry(4, 3, false, false), ranges, lines, 0)
                .Valid,
            false);  // a view without pixels
}

TEST_F(ValueLookup, ShortLinesAreNeverReadBeyondTheirEnd) {
  lines = {Line({10})};
  EXPECT_EQ(At(0, 0).Value, kSLNoValue);
  EXPECT_EQ(At(100, 0, true).Value, kSLNoValue);
}

TEST_F(ValueLookup, IndicesFromScaleValuesAreHeldWithinTheAxesAndTheLines) {
  const TSLValueRange lineRange{0, 3};
  const TSLValueRange valueRange{0, 2};
  EXPECT_EQ(LookupValueAtIndex(1.4, 1.6, lineRange, valueRange, lines, -7), 22);
  EXPECT_EQ(LookupValueAtIndex(2.5, 0, lineRange, valueRange, lines, -7), -7);  // no line 2
  EXPECT_EQ(LookupValueAtIndex(1.7, 0, {0, 1.7}, valueRange, lines, -7), 20);   // at most the last
  EXPECT_EQ(LookupValueAtIndex(3.5, 0, lineRange, valueRange, lines, -7), kSLNoValue);
  EXPECT_EQ(LookupValueAtIndex(0, 2.6, lineRange, valueRange, lines, -7), kSLNoValue);
}

}  // namespace
}  // namespace vx
