#include "platform/ui/PacedLabel.h"

namespace vx::ui {

PacedLabel::PacedLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {
  show_.setSingleShot(true);
  show_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&show_, &QTimer::timeout, this, [this] { Show(); });
}

void PacedLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (show_.isActive()) return;
  const qint64 wait =
      paintPending_ || !painted_.isValid() ? 0 : kShowInterval.count() - painted_.elapsed();
  if (wait <= 0) {
    Show();
  } else {
    show_.start(static_cast<int>(wait));
  }
}

void PacedLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  paintPending_ = false;
  painted_.start();
}

void PacedLabel::Show() {
  // setText asks for a paint only when the text differs from the one shown.
  if (caption_ == text()) return;
  setText(caption_);
  paintPending_ = true;
}

}  // namespace vx::ui
