#pragma once
// A label for a caption that changes far more often than the eye can follow
// (a measurement raised on every frame): the caption is taken at once and
// readable through Caption(), while the label paints at most once per
// kShowInterval. A caption set while the label has a paint pending, or when
// it last painted at least kShowInterval ago, goes on the label at once and
// is painted in the same turn of the event loop that set it; one set sooner
// waits, with any that follow it, for the interval to pass, so a burst costs
// one paint.

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <chrono>

namespace vx::ui {

class PacedLabel final : public QLabel {
 public:
  static constexpr std::chrono::milliseconds kShowInterval{25};

  explicit PacedLabel(const QString& caption, QWidget* parent = nullptr);

  // The caption as last set; the label shows it within kShowInterval.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Show();

  QString caption_;
  QElapsedTimer painted_;      // since the last paint; invalid before the first
  bool paintPending_ = false;  // the text changed since the last paint
  QTimer show_;                // single shot, running while a caption waits to be shown
};

}  // namespace vx::ui
