#pragma once
// Waits on and wakes of a 32-bit word through the kernel's futex: a wait and a
// wake are one system call each, and none is made where the word shows that
// nobody waits or nothing is to be waited for. The synchronisation objects and
// the 1 ms timer are built on it: on a virtual machine each system call of a
// thread that wakes a thousand times a second is dear.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace vx::runtime::futex {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the futex's deadlines

// Sleeps while `word` holds `expected`, until a Wake on it or `deadline`;
// answers false when the deadline passed. May come back early for no reason:
// callers test their condition again.
bool WaitUntil(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
               const std::optional<Clock::time_point>& deadline);
// Wakes up to `count` threads sleeping on `word`.
void Wake(const std::atomic<std::uint32_t>& word, int count);

// The deadline of a wait of `milliseconds` from now; none for kInfinite.
std::optional<Clock::time_point> DeadlineIn(std::uint32_t milliseconds);

}  // namespace vx::runtime::futex
