// The stress program: the main window and its whole chain under random user
// and component operations from the user-interface thread and three worker
// threads, with a watchdog over every operation and regular health checks
// (StressRun.h). Not a test of ctest: scripts/test.sh and scripts/stress.sh
// run it.
//
//   vx_stress [--seconds N] [--backend virtual|alsa] [--seed S]
//
// Runs without a display (Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise) and without sound hardware.

#include <QLocale>
#include <QtGlobal>
#include <cstdio>
#include <stdexcept>

#include "app/startup/ProgramStartUp.h"
#include "platform/ui/Application.h"
#include "stress/StressOptions.h"
#include "stress/StressRun.h"

int main(int argc, char** argv) {
  vx::stress::StressOptions options;
  try {
    options = vx::stress::ParseOptions(argc, argv);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s\n%s", error.what(), vx::stress::kUsage);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return vx::app::RunStartedUp(vx::app::SoundDevices::None, [&] {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    vx::ui::Application application(qtArgc, qtArgv);
    // The frequency label reads "1033.59 Hz" whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    return vx::stress::StressRun(options).Run();
  });
}

// The font configuration library keeps process-wide caches that it never
// frees; the leak checker of the sanitizer build reads its defaults here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
