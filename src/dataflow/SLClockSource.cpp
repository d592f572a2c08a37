/*
 * Gives the names of TSLClockSource's values, in the enumerators' declared order, for converting
 * the enum.
 */
#include "dataflow/SLClockSource.h"

#include <array>

namespace vx {

namespace {
constexpr std::array<std::string_view, 3> kClockSourceNames = {"csAuto", "csInternal",
                                                               "csExternal"};
}  // namespace

std::span<const std::string_view> EnumNames(TSLClockSource) {
  return kClockSourceNames;
}

}  // namespace vx
