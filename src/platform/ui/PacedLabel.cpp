#include "platform/ui/PacedLabel.h"

namespace vx::ui {

PacedLabel::PacedLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {}

void PacedLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (!isVisible()) ShowCaption();
}

void PacedLabel::ShowCaption() {
  // setText asks for a paint only when the text differs from the one shown.
  if (caption_ != text()) setText(caption_);
}

}  // namespace vx::ui
