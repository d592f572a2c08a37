#include "waterfall/SLWaterfallToolTip.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

const TSLToolTipTexts kTexts{[] { return std::string("12"); }, [] { return std::string("3.5"); },
                             [] { return std::string("700"); }};

TEST(WaterfallToolTip, LettersPercentSignsAndTheDefaultPattern) {
  struct Case {
    const char* format;
    const char* defaultFormat;
    const char* text;
  };
  const Case cases[] = {
      {"", "%X : %Y : %Z", "12 : 3.5 : 700"},       // empty: the default pattern
      {"t=%x f=%y z=%z", "", "t=12 f=3.5 z=700"},  // either case
      {"100%% at %D!", "%X/%Y", "100% at 12/3.5!"},
      {"%d", "[%Z]", "[700]"},
      {"a%qb", "", "ab"},                  // an unknown letter vanishes with its percent sign
      {"end%", "", "end"},                 // a trailing percent sign is dropped
      {"%D|%D", "%Z", "700|700"},          // each %D of the pattern expands
      {"", "%Z%D.", "700."},               // a default naming itself ends
      {"%D", "<%D%X>", "<12>"},
      {"plain", "%X", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandToolTip(c.format, c.defaultFormat, kTexts), c.text) << c.format;
  }
}

}  // namespace
}  // namespace vx
