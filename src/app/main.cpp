// Program entry: the start-up binding of the numeric engine and the dataflow
// core, the Qt application with the executor of work queued for its thread,
// the main window, and the event loop until the window closes; then everything
// goes in the reverse order.

#include <QWidget>
#include <exception>

#include "app/frmMain.h"
#include "audio/ALAudioDevice.h"
#include "dataflow/DataflowStartUp.h"
#include "imageresize/ResizeRows.h"
#include "platform/dynlib/ModuleProvider.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceListDialog.h"
#include "platform/ui/ExceptionReport.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "platform/wave/WaveBackendSelection.h"
#include "vectormath/binding/StartUp.h"

int main(int argc, char** argv) {
  static vx::dynlib::SystemModules modules;
  vx::binding::StartUpSteps steps;
  steps.resizeTable = vx::binding::ResizeDispatcherTable();
  steps.afterNormDispatcher = vx::dataflow::RegisterDataflowTypes;
  steps.afterAudioBasicDispatcher = vx::dataflow::RegisterAudioTypes;
  vx::binding::StartVectorLibrary(modules, steps);
  vx::wave::InstallWaveBackendFromEnvironment();
  vx::SetDeviceSelectDialog(vx::ui::ShowDeviceListDialog);

  int result;
  {
    vx::ui::Application application(argc, argv);
    vx::ui::Application::setApplicationName(QStringLiteral("Vellotrix"));
    vx::ui::QtMainThreadExecutor executor;
    try {
      const vx::runtime::ComponentPtr<vx::TfmMain> fmMain(
          vx::runtime::NewComponent<vx::TfmMain>(nullptr));
      fmMain->Window().show();
      result = vx::ui::Application::exec();
    } catch (...) {
      // A window that could not be made: say why, and end.
      vx::ui::ReportException(std::current_exception());
      result = 1;
    }
  }
  vx::binding::ReleaseVectorLibrary();
  return result;
}
