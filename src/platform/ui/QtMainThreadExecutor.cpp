#include "platform/ui/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>

#include "platform/ui/ExceptionReport.h"

namespace vx::ui {

namespace {

QEvent::Type WakeUpEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

QtMainThreadExecutor::QtMainThreadExecutor() {
  runtime::InstallMainThreadExecutor(*this);
}

QtMainThreadExecutor::~QtMainThreadExecutor() {
  // No thread posts to this object once the queue is shut down; the wake-up
  // events still pending go with the object.
  runtime::ShutdownMainThreadExecutor();
}

void QtMainThreadExecutor::PostWakeUp() {
  // postEvent may be called from any thread; the event is delivered on the
  // thread this object lives in.
  auto* wakeUp = new QEvent(WakeUpEventType());
  posted_.fetch_add(1, std::memory_order_release);
  QCoreApplication::postEvent(this, wakeUp);
}

bool QtMainThreadExecutor::event(QEvent* event) {
  static_cast<void>(posted_.load(std::memory_order_acquire));
  if (event->type() != WakeUpEventType()) return QObject::event(event);
  try {
    runtime::RunMainThreadQueue();
  } catch (...) {
    ReportException(std::current_exception());
  }
  return true;
}

}  // namespace vx::ui
