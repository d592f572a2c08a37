#pragma once
// The Qt application that widget tests need, made once per test program on the
// test thread and kept for the program's life. The tests run with the offscreen
// platform (ctest sets QT_QPA_PLATFORM), so no display is needed; they render
// into pictures and compare pixels.

#include <QApplication>

namespace vx::test {

inline void EnsureQtApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vx_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  static_cast<void>(application);
}

}  // namespace vx::test
