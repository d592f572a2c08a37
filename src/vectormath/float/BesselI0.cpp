/*
 * Holds the coefficient tables of the two ranges of the I0 approximation and the Horner evaluation
 * that both ranges share.
 */
#include "vectormath/float/BesselI0.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "vectormath/float/ExpLnKernels.h"

namespace vx::vm::detail {

namespace {

constexpr double kSwitchPoint = 4.0;

constexpr std::array<double, 8> kSmallArgument = {
    0.9999999985, 4.0000001935, 3.9999959541, 1.777809969,
    0.4443189384, 0.0713758187, 0.0075942968, 0.0008267816,
};

constexpr std::array<double, 13> kLargeArgument = {
    0.3989422809,  0.0124667783,  0.0017623668,  0.00026,      0.0022585672,
    -0.0128314822, 0.0495811118,  -0.1209940805, 0.1895476618, -0.1867783276,
    0.1113315511,  -0.0366694767, 0.0051246015,
};

// c[0] + t (c[1] + t (c[2] + ...)).
template <std::size_t N>
Extended Horner(const std::array<double, N>& c, Extended t) {
  Extended value = c[N - 1];
  // k runs from N - 2 down to 0; with N = 2 the value is first c[1], then c[0] + t c[1].
  for (std::size_t k = N - 1; k-- > 0;) value = c[k] + t * value;
  return value;
}

}  // namespace

Extended BesselI0(Extended x) {
  const Extended a = std::fabs(x);
  // At exactly |x| = 4 the large-argument branch is taken, where 4 / |x| = 1.
  if (a < kSwitchPoint) {
    const Extended quarter = a * 0.25;
    return Horner(kSmallArgument, quarter * quarter);
  }
  const double p = static_cast<double>(Horner(kLargeArgument, 4 / a));
  // The exponential entry takes doubles, so |x| is rounded once here and that same rounded value
  // also goes under the square root.
  const double rounded = static_cast<double>(a);
  double e = 0;
  ippsExp_64f(&rounded, &e, 1);
  return (p * Extended{e}) / std::sqrt(Extended{rounded});
}

}  // namespace vx::vm::detail
