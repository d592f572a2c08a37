#pragma once
// Where a player or generator takes its pace from: csExternal follows its
// clock pin, csInternal runs its own clock, csAuto follows the clock pin
// while it is linked.

#include <span>
#include <string_view>

namespace vx {

enum class TSLClockSource { csAuto, csInternal, csExternal };

std::span<const std::string_view> EnumNames(TSLClockSource);

// The clock is external: csExternal, or csAuto with the clock pin linked.
inline bool IsExternalClock(TSLClockSource source, bool clockPinLinked) {
  return source == TSLClockSource::csExternal ||
         (source == TSLClockSource::csAuto && clockPinLinked);
}

}  // namespace vx
