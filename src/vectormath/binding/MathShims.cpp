/*
 * Supplies heap allocation through malloc, with a hook that fails one chosen allocation, and
 * elementary functions computed in long double and rounded once to double.
 */
#include "vectormath/binding/MathShims.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace vx {

namespace {

// Allocations still allowed before the injected failure; negative: none injected.
std::atomic<int> allocationsBeforeFailure{-1};

// -0.0 compares equal to 0, so ceil(-0.3), which is -0.0, comes back as +0.0.
double ZeroIsPositive(long double r) { return r == 0 ? 0.0 : static_cast<double>(r); }

}  // namespace

void* ProcessHeapAlloc(std::size_t size) {
  int left = allocationsBeforeFailure.load();
  // Each allocation takes one from the counter. With successes 2 the counter goes 2, 1, 0; the
  // third call sees 0, fails and leaves -1, after which this loop is skipped. The loop retries
  // when another thread changed the counter meanwhile.
  while (left >= 0) {
    if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
      if (left == 0) return nullptr;
      break;
    }
  }
  // A zero size asks for one byte, so success yields a distinct non-null block.
  return std::malloc(size == 0 ? 1 : size);
}

void ProcessHeapFree(void* block) { std::free(block); }

ScopedHeapFailure::ScopedHeapFailure(int successes) { allocationsBeforeFailure = successes; }

ScopedHeapFailure::~ScopedHeapFailure() { allocationsBeforeFailure = -1; }

double CFloor(double x) {
  if (!std::isfinite(x)) return x;
  return ZeroIsPositive(std::floor(static_cast<long double>(x)));
}

double CCeil(double x) {
  if (!std::isfinite(x)) return x;
  return ZeroIsPositive(std::ceil(static_cast<long double>(x)));
}

double CSin(double x) { return static_cast<double>(std::sin(static_cast<long double>(x))); }

double CCos(double x) { return static_cast<double>(std::cos(static_cast<long double>(x))); }

double CSqrt(double x) { return static_cast<double>(std::sqrt(static_cast<long double>(x))); }

double CExp(double x) {
  constexpr long double kLog2E = 1.442695040888963407359924681001892137L;
  const long double y = static_cast<long double>(x) * kLog2E;
  // For infinite or NaN x, exp2 of y gives infinity, 0 or NaN directly.
  if (!std::isfinite(y)) return static_cast<double>(std::exp2(y));
  // With x = 1: y ≈ 1.4427, n = 1, f ≈ 0.4427, 2^f ≈ 1.3591, doubled ≈ 2.7183.
  const long double n = std::nearbyint(y);
  const long double f = y - n;
  // n can lie far beyond the exponent range; ldexp saturates it to 0 or infinity.
  const long double clamped = std::fmax(std::fmin(n, 100000.0L), -100000.0L);
  return static_cast<double>(std::ldexp(std::exp2(f), static_cast<int>(clamped)));
}

double CLog(double x) { return static_cast<double>(std::log(static_cast<long double>(x))); }

double CAtan2(double y, double x) {
  return static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
}

}  // namespace vx
