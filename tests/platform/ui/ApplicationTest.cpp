#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ExceptionReport.h"
#include "support/UiTestApplication.h"
#include "support/Watchdog.h"

namespace vx::ui {
namespace {

// Fails on the first event it is given and counts them all.
class FailingOnce final : public QObject {
 public:
  int events = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    if (++events == 1) throw std::runtime_error("Start failed - 2 - 2");
    return true;
  }
};

TEST(ApplicationTest, AnExceptionFromAnEventHandlerIsReportedAndTheLoopGoesOn) {
  std::vector<std::string> reported;
  const ExceptionReporter previous =
      SetExceptionReporter([&](const std::string& m) { reported.push_back(m); });
  FailingOnce receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  SetExceptionReporter(previous);
  EXPECT_EQ(receiver.events, 2);
  EXPECT_EQ(reported, (std::vector<std::string>{"Start failed - 2 - 2"}));
}

// The default report of an error while the window is up belongs to the window
// and runs no loop of its own: nothing blocks the window, so a close request
// reaches it and closes it at once.
TEST(ApplicationTest, TheDefaultReportLeavesTheWindowFreeToClose) {
  const ExceptionReporter previous = SetExceptionReporter(nullptr);
  QWidget window;
  window.show();
  {
    const testing_support::Watchdog watchdog("the default report", std::chrono::seconds(20));
    ReportException(
        std::make_exception_ptr(std::runtime_error("Can't open audio device. - 2 - 2")));
  }
  const QMessageBox* box = window.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "Can't open audio device. - 2 - 2");
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  SetExceptionReporter(previous);
}

TEST(ApplicationTest, MessagesOfExceptionsWithoutTextAreFixed) {
  EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(std::logic_error("bad"))), "bad");
  EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), "Unknown exception");
}

}  // namespace
}  // namespace vx::ui
