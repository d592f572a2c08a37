#include "platform/ui/ExceptionReport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <utility>

namespace vx::ui {

namespace {

ExceptionReporter& Reporter() {
  static ExceptionReporter reporter;
  return reporter;
}

// The window the program shows (the first shown top-level window that is no
// dialog); null before it is up.
QWidget* ProgramWindow() {
  if (QWidget* active = QApplication::activeWindow(); active && !qobject_cast<QDialog*>(active)) {
    return active;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && !qobject_cast<QDialog*>(widget)) return widget;
  }
  return nullptr;
}

// A box of the program's window that runs no event loop of its own: the
// window stays free to close (closing is always allowed, and a modal box would
// hold back a close request), and no handler waits inside a nested loop.
// Before the window is up the box waits to be read, as the program is ending.
void ShowMessageBox(const std::string& message) {
  const QString title = QApplication::applicationName();
  const QString text = QString::fromStdString(message);
  QWidget* window = ProgramWindow();
  if (window == nullptr) {
    QMessageBox::critical(nullptr, title, text);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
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
  } catch (...) {  // not a failure here: an exception of another kind has no text to show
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
