#include "platform/ui/QtMainThreadExecutor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <memory>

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
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                     [this] { RunWhileAwake(); });
  }
}

QtMainThreadExecutor::~QtMainThreadExecutor() {
  // No thread posts to this object once the queue is shut down; the wake-up
  // events still pending go with the object, the timer with its member.
  runtime::ShutdownMainThreadExecutor();
}

void QtMainThreadExecutor::PostWakeUp() {
  State state = state_.load(std::memory_order_acquire);
  for (;;) {
    switch (state) {
      case State::kIdle: {
        // Made before the state changes, which orders it before its delivery.
        auto wakeUp = std::make_unique<QEvent>(WakeUpEventType());
        if (state_.compare_exchange_weak(state, State::kPosted, std::memory_order_acq_rel)) {
          // postEvent may be called from any thread; the event is delivered
          // on the thread this object lives in.
          QCoreApplication::postEvent(this, wakeUp.release());
          return;
        }
        break;
      }
      case State::kPacing:
        if (state_.compare_exchange_weak(state, State::kWanted, std::memory_order_acq_rel)) {
          return;
        }
        break;
      case State::kPosted:
      case State::kWanted:
        return;  // a run is on its way already
    }
  }
}

bool QtMainThreadExecutor::event(QEvent* event) {
  static_cast<void>(state_.load(std::memory_order_acquire));
  if (event->type() != WakeUpEventType()) return QObject::event(event);
  // Before the run: wake-ups asked for while it runs go to the timer.
  state_.store(State::kPacing, std::memory_order_release);
  RunQueue();
  return true;
}

void QtMainThreadExecutor::timerEvent(QTimerEvent* event) {
  if (event->timerId() != pace_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  State state = state_.load(std::memory_order_acquire);
  for (;;) {
    if (state == State::kWanted) {
      if (state_.compare_exchange_weak(state, State::kPacing, std::memory_order_acq_rel)) {
        RunQueue();
        return;
      }
    } else if (state_.compare_exchange_weak(state, State::kIdle, std::memory_order_acq_rel)) {
      pace_.stop();
      return;
    }
  }
}

void QtMainThreadExecutor::RunWhileAwake() {
  if (!ran_.isValid() || ran_.elapsed() < kDrainInterval.count() / 2) return;
  State wanted = State::kWanted;
  if (state_.compare_exchange_strong(wanted, State::kPacing, std::memory_order_acq_rel)) {
    RunQueue();
  }
}

void QtMainThreadExecutor::RunQueue() {
  // The next tick comes an interval after this run.
  pace_.start(static_cast<int>(kDrainInterval.count()), Qt::PreciseTimer, this);
  ran_.start();
  runtime::RunMainThreadQueue();
}

void QtMainThreadExecutor::ReportFailure(std::exception_ptr failure, const void* owner) {
  ReportException(failure, owner);
}

}  // namespace vx::ui
