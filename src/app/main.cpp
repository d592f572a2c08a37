// Program entry: without a display it says so and ends; otherwise, with the
// diagnostic channel routed into its Qt logging category and inside the
// program's start-up, the Qt application with the executor of work queued for
// its thread, the main window, and the event loop until the window closes;
// then everything goes in the reverse order.

#include <QWidget>
#include <cstdio>
#include <exception>

#include "app/frmMain.h"
#include "app/startup/DisplayCheck.h"
#include "app/startup/ProgramStartUp.h"
#include "audio/ALAudioDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceListDialog.h"
#include "platform/ui/DiagnosticCategory.h"
#include "platform/ui/ExceptionReport.h"
#include "platform/ui/QtMainThreadExecutor.h"

int main(int argc, char** argv) {
  if (!vx::app::HasDisplay()) {
    std::fputs(vx::app::kNeedsDisplayMessage, stderr);
    return 1;
  }
  vx::ui::RouteDiagnosticsToCategory();
  return vx::app::RunStartedUp(vx::app::SoundDevices::System, [&] {
    vx::SetDeviceSelectDialog(vx::ui::ShowDeviceListDialog);
    vx::ui::Application application(argc, argv);
    vx::ui::Application::setApplicationName(QStringLiteral("Vellotrix"));
    vx::ui::QtMainThreadExecutor executor;
    try {
      const vx::runtime::ComponentPtr<vx::TfmMain> fmMain(
          vx::runtime::NewComponent<vx::TfmMain>(nullptr));
      fmMain->Window().show();
      return vx::ui::Application::exec();
    } catch (...) {
      // A window that could not be made: say why, and end.
      vx::ui::ReportException(std::current_exception());
      return 1;
    }
  });
}
