/*
 * Every event delivery runs in a try block, and a caught exception goes to ReportException, with
 * false returned as the event's answer.
 */
#include "platform/ui/Application.h"

#include <exception>

#include "platform/ui/ExceptionReport.h"

namespace vx::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

}  // namespace vx::ui
