#pragma once
// A toggle button that glows while it is down: each click turns it down or
// back up (it can be released, so all may be up), then OnClick runs with the
// new state readable through Down(). Setting Down by code runs no OnClick.

#include <QPushButton>
#include <functional>

namespace vx::ui {

class GlowButton final : public QPushButton {
 public:
  explicit GlowButton(const QString& caption, QWidget* parent = nullptr);

  bool Down() const { return isChecked(); }
  void SetDown(bool down) { setChecked(down); }
  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

 private:
  std::function<void()> on_click_;
};

}  // namespace vx::ui
