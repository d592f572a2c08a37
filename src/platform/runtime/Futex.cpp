#include "platform/runtime/Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/runtime/SyncObjects.h"

namespace vx::runtime::futex {

namespace {

// The futex word is the atomic's own storage: std::atomic of a 32-bit integer
// is lock-free and laid out as the integer.
std::uint32_t* Address(const std::atomic<std::uint32_t>& word) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
  return reinterpret_cast<std::uint32_t*>(const_cast<std::atomic<std::uint32_t>*>(&word));
}

}  // namespace

bool WaitUntil(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
               const std::optional<Clock::time_point>& deadline) {
  timespec until{};
  if (deadline) {
    const auto since = deadline->time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    until.tv_sec = static_cast<time_t>(seconds.count());
    until.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    if (until.tv_sec < 0) return false;  // long past
  }
  // The bitset form takes an absolute CLOCK_MONOTONIC deadline.
  const long result = syscall(SYS_futex, Address(word), FUTEX_WAIT_BITSET_PRIVATE, expected,
                              deadline ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
  return result == 0 || errno != ETIMEDOUT;
}

void Wake(const std::atomic<std::uint32_t>& word, int count) {
  syscall(SYS_futex, Address(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

std::optional<Clock::time_point> DeadlineIn(std::uint32_t milliseconds) {
  if (milliseconds == kInfinite) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace vx::runtime::futex
