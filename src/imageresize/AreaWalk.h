#pragma once
// The source pixels that successive destination pixels cover along one axis of
// a super-sampling resize, `span` (at least 1) source pixels each.

#include <cmath>
#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "platform/rtl/Conversions.h"

namespace vx::vm {

class AreaWalk {
 public:
  explicit AreaWalk(double span)
      : span_(span),
        whole_(span == std::floor(span)),
        wholeCount_(TruncToInt<std::int64_t>(span)) {}

  // Whether every destination pixel covers a whole number of source pixels.
  bool Whole() const { return whole_; }

  // Calls take(source index, weight) for each source pixel that the next
  // destination pixel covers, in order. A whole span takes the next span
  // pixels whole. Otherwise a pixel cut by the border between two destination
  // pixels counts for each with its covered fraction: what the previous one
  // left (the carry), then the whole pixels, then the cut pixel's share, which
  // the next destination pixel completes. Fractions below kResizeEpsilon are
  // dropped.
  template <class Take>
  void Next(Take&& take) {
    if (whole_) {
      for (std::int64_t k = 0; k < wholeCount_; ++k) take(next_++, 1.0);
      return;
    }
    if (carry_ > kResizeEpsilon) take(next_++, carry_);
    const double rest = span_ - carry_;
    const std::int64_t whole = TruncToInt<std::int64_t>(std::floor(rest + kResizeEpsilon));
    for (std::int64_t k = 0; k < whole; ++k) take(next_++, 1.0);
    const double share = rest - static_cast<double>(whole);
    if (share > kResizeEpsilon) take(next_, share);
    carry_ = 1.0 - share;
  }

 private:
  double span_;
  bool whole_;
  std::int64_t wholeCount_;
  std::int64_t next_ = 0;
  double carry_ = 0.0;
};

}  // namespace vx::vm
