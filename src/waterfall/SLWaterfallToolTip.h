#pragma once
// The text of the waterfall's tool tip and hit-point label: a pattern in which
// %X, %Y and %Z (either case) stand for the time, the frequency and the level
// under the point, %D for the default pattern and %% for a percent sign; a
// percent sign before any other character vanishes with it, a trailing one is
// dropped.

#include <functional>
#include <string>
#include <string_view>

namespace vx {

struct TSLToolTipTexts {
  std::function<std::string()> X;
  std::function<std::string()> Y;
  std::function<std::string()> Z;
};

// Expands `format`, or `defaultFormat` when `format` is empty. A %D inside the
// default pattern itself is dropped, so a default that names itself ends.
std::string ExpandToolTip(std::string_view format, std::string_view defaultFormat,
                          const TSLToolTipTexts& texts);

}  // namespace vx
