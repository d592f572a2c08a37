#pragma once
// The program's Qt application: an exception thrown by an event handler is
// reported (ExceptionReport.h) instead of unwinding through Qt's event loop,
// and the loop goes on with the next event.

#include <QApplication>

namespace vx::ui {

class Application final : public QApplication {
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vx::ui
