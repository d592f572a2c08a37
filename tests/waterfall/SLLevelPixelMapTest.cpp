#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/chart/ChartColors.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLLevelPixelMap.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {
namespace {

using chart::TColor;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The level view's map against its ValueToColorGBR, value by value and for
// whole lines, in every colouring.
class LevelPixelMap : public testing::Test {
 protected:
  void UseStops(const std::vector<TColor>& stops) {
    levels().Colors().Clear();
    for (const TColor stop : stops) levels().Colors().Add().SetColor(stop);
  }

  // The offsets of a dense sweep over a little more than the range, the
  // offsets whose index or blend falls exactly half way, and values no
  // caller passes.
  static std::vector<double> Offsets(double span) {
    std::vector<double> offsets;
    constexpr int kSteps = 20000;
    for (int i = -1000; i <= kSteps + 1000; ++i) offsets.push_back(span * i / kSteps);
    for (int i = 0; i <= 2816; ++i) {
      offsets.push_back((i + 0.5) / 1408 * span);  // palette index ties
      offsets.push_back((i + 0.5) / 255 * span);   // grey ties
      offsets.push_back(std::nextafter((i + 0.5) / 1408 * span, kInf));
      offsets.push_back(std::nextafter((i + 0.5) / 1408 * span, -kInf));
    }
    for (const double v :
         {0.0, -0.0, span, span / 2, span / 4, span / 3, kNaN, -kNaN, kInf, -kInf, 1e300, -1e300,
          5e-324, std::nextafter(span, kInf), std::nextafter(span, 0.0), 4e38, -4e38}) {
      offsets.push_back(v);
    }
    // An odd count, so that a map working in pairs also meets a last single value.
    if (offsets.size() % 2 == 0) offsets.push_back(span / 7);
    return offsets;
  }

  void ExpectSameBits(const char* what) {
    levels().UpdateColorCache();
    const TSLLevelPixelMap map = levels().PixelMap();
    for (const double span : {1.0, 3.0, 7.0, 255.0, 510.0, 1000.0, 1408.0, 2816.0, 1e-3, 0.1,
                              12345.678, 1e9, 2.0 / 3.0}) {
      const std::vector<double> offsets = Offsets(span);
      std::vector<std::uint32_t> pixels(offsets.size());
      map.Map(offsets, span, pixels.data());
      int mismatches = 0;
      for (std::size_t i = 0; i < offsets.size() && mismatches < 5; ++i) {
        const auto expected =
            static_cast<std::uint32_t>(levels().ValueToColorGBR(offsets[i], span));
        const std::uint32_t one = map.Pixel(offsets[i], span);
        if (one == expected && pixels[i] == expected) continue;
        ++mismatches;
        ADD_FAILURE() << what << ": offset " << offsets[i] << " span " << span << " gives "
                      << std::hex << one << " / " << pixels[i] << " instead of " << expected;
      }
    }
  }

  TSLWaterfallDisplayLevelView& levels() { return waterfall->Levels(); }

  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<TSLWaterfall> waterfall{runtime::NewComponent<TSLWaterfall>(nullptr)};
};

TEST_F(LevelPixelMap, GivesTheBitsOfValueToColorGBRInEveryColouring) {
  ExpectSameBits("palette");
  UseStops({chart::clRed});  // one stop: still the palette
  ExpectSameBits("palette beside one stop");
  levels().SetGrayScale(true);
  ExpectSameBits("grey");
  levels().SetGrayScale(false);
  UseStops({chart::clRed, chart::clBlue});
  ExpectSameBits("two stops");
  UseStops({chart::clBlack, chart::clWhite, chart::clLime});
  ExpectSameBits("three stops");
  // A system colour, a colour with a top byte, odd differences that blend to halves.
  UseStops({chart::clBtnFace, 0x7F123456, 0x010203, 0xFEFDFC, chart::clBlack});
  ExpectSameBits("five stops");
}

TEST_F(LevelPixelMap, TakesTheColouringOfTheMomentItIsMade) {
  const TSLLevelPixelMap palette = levels().PixelMap();
  levels().SetGrayScale(true);
  EXPECT_EQ(palette.Pixel(1000, 1000), 0xFF0080u);
  EXPECT_EQ(levels().PixelMap().Pixel(1000, 1000), 0xFFFFFFu);
}

}  // namespace
}  // namespace vx
