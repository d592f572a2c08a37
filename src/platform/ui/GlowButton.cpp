#include "platform/ui/GlowButton.h"

namespace vx::ui {

namespace {

// Flat at rest, lit from within while hovered, glowing amber while down.
constexpr const char* kGlowStyle = R"(
QPushButton {
  border: 1px solid #8a8a8a; border-radius: 3px; padding: 2px 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfbfb, stop:1 #dedede);
}
QPushButton:hover {
  border-color: #3c8ddc;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2f8ff, stop:1 #c9e2fa);
}
QPushButton:checked {
  border-color: #c07a00;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe9a8, stop:1 #ffc13b);
}
)";

}  // namespace

GlowButton::GlowButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setCheckable(true);
  setStyleSheet(QString::fromLatin1(kGlowStyle));
  // clicked comes after the click toggled the state; toggles by code emit no clicked.
  QObject::connect(this, &QPushButton::clicked, this, [this] {
    if (on_click_) on_click_();
  });
}

}  // namespace vx::ui
