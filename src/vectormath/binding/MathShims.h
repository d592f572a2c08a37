#pragma once
// Heap memory and the elementary functions that the own routines call.
// The functions work in extended precision and round once to double; none
// checks its argument, the callers keep them inside their domains.

#include <cstddef>

namespace vx {

// A block of `size` bytes from the process heap, not cleared; nullptr when the
// heap cannot supply it (or when a test has injected a failure).
void* ProcessHeapAlloc(std::size_t size);
void ProcessHeapFree(void* block);

// Test hook: lets `successes` allocations through, fails the next one, then
// allocates normally again. Restores normal allocation when it goes out of scope.
class ScopedHeapFailure {
 public:
  explicit ScopedHeapFailure(int successes);
  ~ScopedHeapFailure();
  ScopedHeapFailure(const ScopedHeapFailure&) = delete;
  ScopedHeapFailure& operator=(const ScopedHeapFailure&) = delete;
};

// Largest integer not above x; a zero result is +0.0; NaN and infinities pass.
double CFloor(double x);
// Smallest integer not below x; a zero result is +0.0; NaN and infinities pass.
double CCeil(double x);
double CSin(double x);
double CCos(double x);
double CSqrt(double x);
// e^x as 2^f * 2^n with x*log2(e) = n + f, n the nearest integer.
double CExp(double x);
double CLog(double x);
// Angle of the point (x, y), from -pi to pi.
double CAtan2(double y, double x);

}  // namespace vx
