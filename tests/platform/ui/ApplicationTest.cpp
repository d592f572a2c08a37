#include <gtest/gtest.h>

#include <QEvent>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ExceptionReport.h"
#include "support/UiTestApplication.h"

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

TEST(ApplicationTest, MessagesOfExceptionsWithoutTextAreFixed) {
  EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(std::logic_error("bad"))), "bad");
  EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), "Unknown exception");
}

}  // namespace
}  // namespace vx::ui
