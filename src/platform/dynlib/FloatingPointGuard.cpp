/*
 * Saves the calling thread's x87 control word and MXCSR when constructed and restores them when
 * destroyed, through inline x86 assembly and the SSE intrinsics.
 */
#include "platform/dynlib/FloatingPointGuard.h"

#include <xmmintrin.h>

namespace vx::dynlib {

namespace {
constexpr std::uint32_t kMxcsrExceptionFlags = 0x3F;
}

std::uint16_t ReadX87ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void WriteX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

std::uint32_t ReadMxcsr() { return _mm_getcsr(); }

void WriteMxcsr(std::uint32_t value) { _mm_setcsr(value); }

FloatingPointGuard::FloatingPointGuard()
    : x87Control_(ReadX87ControlWord()), mxcsr_(ReadMxcsr()) {}

FloatingPointGuard::~FloatingPointGuard() {
  // Pending x87 exceptions are cleared before the control word is loaded, so unmasking one cannot
  // raise it at the next x87 instruction.
  asm volatile("fnclex");
  WriteX87ControlWord(x87Control_);
  // The low six MXCSR bits are the sticky exception flags; they come back cleared while the saved
  // control bits are restored.
  WriteMxcsr(mxcsr_ & ~kMxcsrExceptionFlags);
}

}  // namespace vx::dynlib
