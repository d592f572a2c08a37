#pragma once
#include <cstdint>

namespace vx::dynlib {

// Keeps the x87 control word and the SSE control bits of the calling thread
// across foreign code (a library's initialisation may change them): on
// destruction pending exceptions are cleared and the saved controls come back.
class FloatingPointGuard {
 public:
  FloatingPointGuard();
  ~FloatingPointGuard();
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

 private:
  std::uint16_t x87Control_;
  std::uint32_t mxcsr_;
};

// The current x87 control word and MXCSR, for tests and diagnostics.
std::uint16_t ReadX87ControlWord();
void WriteX87ControlWord(std::uint16_t word);
std::uint32_t ReadMxcsr();
void WriteMxcsr(std::uint32_t value);

}  // namespace vx::dynlib
