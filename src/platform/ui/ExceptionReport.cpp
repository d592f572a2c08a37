#include "platform/ui/ExceptionReport.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace vx::ui {

namespace {

ExceptionReporter& Reporter() {
  static ExceptionReporter reporter;
  return reporter;
}

void ShowMessageBox(const std::string& message) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                        QString::fromStdString(message));
}

}  // namespace

ExceptionReporter SetExceptionReporter(ExceptionReporter reporter) {
  return std::exchange(Reporter(), std::move(reporter));
}

std::string ExceptionMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void ReportException(std::exception_ptr error) {
  const std::string message = ExceptionMessage(error);
  if (Reporter()) {
    Reporter()(message);
  } else {
    ShowMessageBox(message);
  }
}

}  // namespace vx::ui
