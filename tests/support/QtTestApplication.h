#pragma once
// The Qt application that widget tests need, made once per test program on the
// test thread and kept for the program's life. The tests run with the offscreen
// platform (ctest sets QT_QPA_PLATFORM, and so does this when it is unset), so
// no display is needed; they render into pictures and compare pixels.

namespace vx::test {

void EnsureQtApplication();

}  // namespace vx::test
