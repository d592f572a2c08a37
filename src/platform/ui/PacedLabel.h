#pragma once
// A label for a caption that changes far more often than the eye can follow
// (a measurement raised on every frame): the caption is taken at once and
// readable through Caption(), while the label shows the latest one at most once
// per kShowInterval, so a burst of changes costs one paint.

#include <QLabel>
#include <QTimer>
#include <chrono>

namespace vx::ui {

class PacedLabel final : public QLabel {
 public:
  static constexpr std::chrono::milliseconds kShowInterval{40};

  explicit PacedLabel(const QString& caption, QWidget* parent = nullptr);

  // The caption as last set; the label shows it within kShowInterval.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 private:
  QString caption_;
  QTimer show_;  // single shot, running while a caption waits to be shown
};

}  // namespace vx::ui
