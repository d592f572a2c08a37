#pragma once
// Makes the system's own calls fail with the system's own errors, as a
// failing disk, a lost share or a bad spot make them, with no fake in
// between: a seccomp filter on a thread of the test's answers chosen calls
// with an errno instead of running them. The filter holds for the thread that
// runs the test's steps and for every thread it starts meanwhile (the
// component threads that open and read), and ends with that thread, so that
// the rest of the test program runs as before. No privilege is needed.

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vx::testing_support {

// Which calls fail, and with which errno.
struct FailingCalls {
  int error = 0;
  // A pread64 of bytes in [preadFrom, preadTo) fails as a whole: a bad
  // spot (in the first 4 GiB of a file); none when preadFrom is not below
  // preadTo.
  std::uint32_t preadFrom = 0;
  std::uint32_t preadTo = 0;
  // openat fails.
  bool openat = false;
};

namespace detail {

inline std::vector<sock_filter> FilterFor(const FailingCalls& calls) {
  const std::uint32_t fail = SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(calls.error);
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  if (calls.openat) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, fail));
  }
  if (calls.preadFrom < calls.preadTo) {
    // Offsets and counts of test files fit their low words: the offset's
    // high word (x86-64: the second of the argument's words) must be 0; the
    // range asked for, offset to offset + count, must reach into the spot.
    program.insert(program.end(),
                   {
                       BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 0, 11),  // else allow
                       BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3]) + 4),
                       BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 9),  // else allow
                       BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
                       BPF_STMT(BPF_ST, 0),
                       BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
                       BPF_STMT(BPF_LDX | BPF_W | BPF_MEM, 0),
                       BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),  // the end of the range
                       BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, calls.preadFrom, 0, 3),  // else allow
                       BPF_STMT(BPF_MISC | BPF_TXA, 0),                             // the offset
                       BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, calls.preadTo, 1, 0),    // else fail
                       BPF_STMT(BPF_RET | BPF_K, fail),
                   });
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return program;
}

}  // namespace detail

// Runs `steps` on a thread of its own on which `calls` fail, and waits for it.
inline void RunWithFailingCalls(const FailingCalls& calls, const std::function<void()>& steps) {
  std::exception_ptr failure;
  std::thread thread([&] {
    try {
      std::vector<sock_filter> program = detail::FilterFor(calls);
      const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
      if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
          ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
        throw std::runtime_error("the system calls cannot be made to fail here");
      }
      steps();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vx::testing_support
