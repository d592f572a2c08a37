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

// The properties a part's box keeps: the part, and how many reports it had
// after the one that opened it.
constexpr const char* kPartProperty = "vxReportPart";
constexpr const char* kMoreProperty = "vxMoreReports";

// The open box of `part`; null when it has none. A closed box may wait for
// its deletion still: only a visible one counts.
QMessageBox* OpenBoxOf(const void* part) {
  const auto key = reinterpret_cast<quintptr>(part);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible() &&
        box->property(kPartProperty).value<quintptr>() == key) {
      return box;
    }
  }
  return nullptr;
}

void ShowInOpenBox(QMessageBox& box, const QString& text) {
  const int more = box.property(kMoreProperty).toInt() + 1;
  box.setProperty(kMoreProperty, more);
  box.setText(text);
  box.setInformativeText(QStringLiteral("(and %1 more since this box opened)").arg(more));
}

// A box of the program's window that runs no event loop of its own: the
// window stays free to close (closing is always allowed, and a modal box would
// hold back a close request), and no handler waits inside a nested loop.
// Before the window is up the box waits to be read, as the program is ending.
void ShowMessageBox(const std::string& message, const void* part) {
  const QString title = QApplication::applicationName();
  const QString text = QString::fromStdString(message);
  QWidget* window = ProgramWindow();
  if (window == nullptr) {
    QMessageBox::critical(nullptr, title, text);
    return;
  }
  if (part != nullptr) {
    if (QMessageBox* open = OpenBoxOf(part)) {
      ShowInOpenBox(*open, text);
      return;
    }
  }
  auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  if (part != nullptr) box->setProperty(kPartProperty, reinterpret_cast<quintptr>(part));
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

void ReportException(std::exception_ptr error, const void* part) {
  const std::string message = ExceptionMessage(error);
  if (Reporter()) {
    Reporter()(message);
  } else {
    ShowMessageBox(message, part);
  }
}

}  // namespace vx::ui
