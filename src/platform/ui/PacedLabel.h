#pragma once
// A label for a caption that changes far more often than the eye can follow
// (a measurement raised on every frame): the caption is taken at once and
// readable through Caption(), while the label shows it only at the next
// ShowCaption, which its owner calls on a tick it has anyway (the refresh of
// a display beside it). The label is then painted in that tick's wake-up,
// together with whatever else the tick paints, and at most once per tick
// however many captions came. A hidden label paints nothing and takes every
// caption at once.

#include <QLabel>

namespace vx::ui {

class PacedLabel final : public QLabel {
 public:
  explicit PacedLabel(const QString& caption, QWidget* parent = nullptr);

  // The caption as last set; the label shows it from the next ShowCaption on.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Puts the caption on the label; a changed text is painted in this turn of the event loop.
  void ShowCaption();

 private:
  QString caption_;
};

}  // namespace vx::ui
