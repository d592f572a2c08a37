#include "platform/ui/PacedLabel.h"

namespace vx::ui {

PacedLabel::PacedLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {
  show_.setSingleShot(true);
  show_.setInterval(kShowInterval);
  // setText repaints only when the text differs from the one shown.
  QObject::connect(&show_, &QTimer::timeout, this, [this] { setText(caption_); });
}

void PacedLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (!show_.isActive()) show_.start();
}

}  // namespace vx::ui
