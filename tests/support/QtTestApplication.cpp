#include "support/QtTestApplication.h"

#include <QApplication>

namespace vx::test {

void EnsureQtApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vx_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  static_cast<void>(application);
}

}  // namespace vx::test

// The font configuration library keeps process-wide caches that it never frees;
// the leak checker of the sanitizer build reads its defaults from this hook. It
// is in this file so that every program that makes the Qt application links it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
