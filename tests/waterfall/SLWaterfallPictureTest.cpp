#include "waterfall/SLWaterfallPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "StoreTesting.h"

namespace vx {
namespace {

using testing_waterfall::Line;
using testing_waterfall::Numbered;

// A pixel that shows what the renderer passed: the offset in thousandths of the span.
std::uint32_t Thousandths(double value, double span) {
  return static_cast<std::uint32_t>(std::lround(value / span * 1000));
}

constexpr std::uint32_t kBackground = 0xABCDEF;

TEST(WaterfallGeometry, SizesStridesAndPlacesOfLinesAndValues) {
  struct Case {
    std::int32_t samples, lineSize;
    bool vertical, reversed;
    std::int32_t width, height;
    std::int64_t stride;
    std::int32_t line, value;
    std::int64_t offset;
  };
  const Case cases[] = {
      // 4096 lines of 128 values: line 0's value 0 is the bottom-left pixel.
      {4096, 128, false, false, 4096, 128, 16384, 0, 0, 127 * 16384},
      {4096, 128, false, false, 4096, 128, 16384, 5, 127, 5 * 4},
      {4096, 128, false, true, 4096, 128, 16384, 0, 0, 127 * 16384 + 4095 * 4},
      {512, 130, true, false, 130, 512, 528, 2, 3, 2 * 528 + 3 * 4},  // 130 pixels: 132 in a row
      {512, 130, true, true, 130, 512, 528, 2, 3, 509 * 528 + 3 * 4},
      {3, 5, false, false, 3, 5, 16, 1, 4, 4},
  };
  for (const Case& c : cases) {
    const TSLWaterfallGeometry g(c.samples, c.lineSize, c.vertical, c.reversed);
    EXPECT_EQ(g.Width(), c.width);
    EXPECT_EQ(g.Height(), c.height);
    EXPECT_EQ(g.Stride(), c.stride);
    EXPECT_EQ(g.BufferSize(), c.stride * c.height);
    EXPECT_EQ(g.Offset(c.line, c.value), c.offset);
  }
}

TEST(WaterfallPicture, APictureTooLargeForThirtyTwoBitsOrEmptyHasNoBuffer) {
  TSLWaterfallPicture picture;
  EXPECT_FALSE(picture.Allocate(TSLWaterfallGeometry(4096, 1 << 29, false, false)));
  EXPECT_FALSE(picture.HasBuffer());
  EXPECT_FALSE(picture.Allocate(TSLWaterfallGeometry(4096, 0, false, false)));
  picture.RenderLines(0, {Numbered(1)}, false, 0, 1, Thousandths, kBackground);  // nothing
  picture.Scroll(1);
  picture.FillEmpty(0, 0);
  EXPECT_TRUE(picture.Allocate(TSLWaterfallGeometry(4, 2, false, false)));
  EXPECT_EQ(picture.BufferSize(), 32);
}

class Rendering : public testing::Test {
 protected:
  TSLWaterfallPicture picture;
  TSLWaterfallPicture::TLines lines;

  void Render(bool vertical, bool reversed, bool logarithmic, double min, double max,
              std::int32_t samples = 4) {
    ASSERT_TRUE(picture.Allocate(TSLWaterfallGeometry(samples, 3, vertical, reversed)));
    picture.RenderLines(0, lines, logarithmic, min, max, Thousandths, kBackground);
  }
  std::vector<std::uint32_t> Pixels(std::int32_t line) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t j = 0; j < 3; ++j) pixels.push_back(picture.PixelAt(line, j));
    return pixels;
  }
};

TEST_F(Rendering, ValuesAreHeldWithinTheLevelRangeAndGivenAsOffsetsOfIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  lines = {Line({10, 15, 20}), Line({5, 30, nan})};
  for (bool vertical : {false, true}) {
    for (bool reversed : {false, true}) {
      Render(vertical, reversed, false, 10, 20);
      EXPECT_EQ(Pixels(0), (std::vector<std::uint32_t>{0, 500, 1000}));
      EXPECT_EQ(Pixels(1), (std::vector<std::uint32_t>{0, 1000, 0}));  // NaN as the low end
    }
  }
  // What the colour function is handed: offsets within the span, never NaN.
  std::vector<double> offsets;
  picture.RenderLines(0, lines, false, 10, 20,
                      [&](double v, double span) {
                        offsets.push_back(v);
                        EXPECT_EQ(span, 10);
                        return 0u;
                      },
                      0);
  EXPECT_EQ(offsets, (std::vector<double>{0, 5, 10, 0, 10, 0}));
}

TEST_F(Rendering, EqualEndsGiveASpanOfOneAndEveryValueTheLowEnd) {
  lines = {Line({-5, 7, 7.5})};
  Render(false, false, false, 7, 7);
  EXPECT_EQ(Pixels(0), (std::vector<std::uint32_t>{0, 0, 0}));
  std::vector<std::pair<double, double>> calls;
  picture.RenderLines(0, lines, false, 7, 7,
                      [&](double v, double span) {
                        calls.emplace_back(v, span);
                        return 0u;
                      },
                      0);
  EXPECT_EQ(calls, (std::vector<std::pair<double, double>>(3, {0.0, 1.0})));
}

TEST_F(Rendering, LogarithmicScalesMapValuesAndEndsThroughTheSignedLogarithm) {
  lines = {Line({0, 9, 999})};  // signed logs 0, 1, 3 in a range of 0 … 2
  Render(false, false, true, 0, 99);
  EXPECT_EQ(Pixels(0), (std::vector<std::uint32_t>{0, 500, 1000}));
}

TEST_F(Rendering, ShorterLinesEndInTheBackgroundLongerLinesAreCutAndExtraLinesHaveNoPlace) {
  lines = {Line({1}), Line({0, 1, 1, 1, 1}), Numbered(1), Numbered(1), Numbered(0), Numbered(0)};
  Render(false, false, false, 0, 1);  // room for 4 lines: the last two are not drawn
  EXPECT_EQ(Pixels(0), (std::vector<std::uint32_t>{1000, kBackground, kBackground}));
  EXPECT_EQ(Pixels(1), (std::vector<std::uint32_t>{0, 1000, 1000}));
  EXPECT_EQ(Pixels(3), (std::vector<std::uint32_t>{1000, 1000, 1000}));
}

TEST_F(Rendering, OnlyLinesFromTheFirstAskedAreColoured) {
  lines = {Numbered(1), Numbered(1)};
  Render(false, false, false, 0, 1);
  lines = {Numbered(0), Numbered(0)};
  picture.RenderLines(1, lines, false, 0, 1, Thousandths, kBackground);
  EXPECT_EQ(Pixels(0), (std::vector<std::uint32_t>{1000, 1000, 1000}));
  EXPECT_EQ(Pixels(1), (std::vector<std::uint32_t>{0, 0, 0}));
}

// A picture of 4 lines whose values are their numbers (1 … 4), scrolled by
// 1 line: the line places hold 2, 3, 4 and, in the last, what was there.
TEST_F(Rendering, ScrollingMovesEveryLineByTheShiftTowardsTheOldestEnd) {
  lines = {Numbered(1), Numbered(2), Numbered(3), Numbered(4)};
  for (bool vertical : {false, true}) {
    for (bool reversed : {false, true}) {
      Render(vertical, reversed, false, 0, 1000);
      picture.Scroll(1);
      for (std::int32_t line = 0; line < 3; ++line) {
        EXPECT_EQ(Pixels(line), std::vector<std::uint32_t>(3, (line + 2u)))
            << vertical << reversed << line;
      }
      picture.Scroll(4);  // as many lines as the picture holds: nothing moves
      EXPECT_EQ(Pixels(0), std::vector<std::uint32_t>(3, 2u));
    }
  }
}

// A history that keeps scrolling by one or more lines, each time rendering
// its new last lines, shows its lines in order however often the pixels had
// to move (the first scrolls slide over spare room, later ones move pixels).
TEST_F(Rendering, ScrollingLongAfterTheFirstScrollsStillShowsEveryLineInOrder) {
  for (bool vertical : {false, true}) {
    for (bool reversed : {false, true}) {
      lines = {Numbered(1), Numbered(2), Numbered(3), Numbered(4)};
      Render(vertical, reversed, false, 0, 1000);
      double newest = 4;
      for (std::int32_t step = 0; step < 12; ++step) {
        const std::int32_t shift = step % 3 == 2 ? 3 : 1;
        picture.Scroll(shift);
        for (std::int32_t n = 0; n < shift; ++n) {
          lines.pop_front();
          lines.push_back(Numbered(++newest));
        }
        picture.RenderLines(4 - shift, lines, false, 0, 1000, Thousandths, kBackground);
        for (std::int32_t line = 0; line < 4; ++line) {
          const auto expected = static_cast<std::uint32_t>(newest - 3 + line);
          ASSERT_EQ(Pixels(line), std::vector<std::uint32_t>(3, expected))
              << vertical << reversed << " step " << step << " line " << line;
        }
      }
    }
  }
}

TEST_F(Rendering, TheEmptyPlacesBeyondTheLinesAreFilled) {
  lines = {Numbered(1000)};
  for (bool vertical : {false, true}) {
    for (bool reversed : {false, true}) {
      Render(vertical, reversed, false, 0, 1000, 5);
      picture.FillEmpty(2, kBackground);
      EXPECT_EQ(Pixels(0), std::vector<std::uint32_t>(3, 1000u));
      for (std::int32_t line = 2; line < 5; ++line) {
        EXPECT_EQ(Pixels(line), std::vector<std::uint32_t>(3, kBackground));
      }
    }
  }
}

// A fill leaves the places that still hold the background as they are; every
// place that came to hold something else since is filled again.
TEST_F(Rendering, FillsAfterFillsReachEveryPlaceThatLostTheBackground) {
  constexpr std::uint32_t kOther = 0x123456;
  auto expectBackground = [&](std::int32_t from, std::uint32_t pixel, const char* what) {
    for (std::int32_t line = from; line < 5; ++line) {
      EXPECT_EQ(Pixels(line), std::vector<std::uint32_t>(3, pixel)) << what << " " << line;
    }
  };
  for (bool vertical : {false, true}) {
    for (bool reversed : {false, true}) {
      lines = {Numbered(1), Numbered(2), Numbered(3), Numbered(4), Numbered(5)};
      Render(vertical, reversed, false, 0, 1000, 5);
      picture.FillEmpty(1, kBackground);
      expectBackground(1, kBackground, "fewer lines");
      picture.RenderLines(0, lines, false, 0, 1000, Thousandths, kBackground);
      picture.FillEmpty(3, kBackground);
      expectBackground(3, kBackground, "lines drawn over the background");
      picture.FillEmpty(3, kOther);
      expectBackground(3, kOther, "another colour");
      // A new buffer of the same size may keep the old pixels.
      ASSERT_TRUE(picture.Allocate(TSLWaterfallGeometry(5, 3, vertical, reversed)));
      picture.RenderLines(0, {Numbered(7)}, false, 0, 1000, Thousandths, kBackground);
      picture.FillEmpty(1, kOther);
      expectBackground(1, kOther, "a new buffer");
      // Scrolling moves other pixels into the last places.
      picture.RenderLines(0, {Numbered(1), Numbered(2), Numbered(3)}, false, 0, 1000, Thousandths,
                          kBackground);
      picture.FillEmpty(3, kOther);
      picture.Scroll(2);
      picture.FillEmpty(1, kOther);
      expectBackground(1, kOther, "scrolled");
      EXPECT_EQ(Pixels(0), std::vector<std::uint32_t>(3, 3u));
    }
  }
}

}  // namespace
}  // namespace vx
