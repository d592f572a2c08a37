#pragma once
// A two-thumb range slider: a left and a right position within Min … Max,
// the left never above the right. The left thumb is blue, the right one red,
// both pointer shaped. A press on the track takes the nearer thumb there and
// a drag moves it; a press on thumbs that coincide moves nothing, and the
// first move takes the thumb on the side it goes to. OnChange follows every
// change of a position, by the pointer or by code.

#include <QWidget>
#include <functional>

namespace vx::ui {

class RangeSlider final : public QWidget {
 public:
  explicit RangeSlider(QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  // Sets both ends (`max` below `min` is taken as `min`) and pulls the positions inside.
  void SetRange(int min, int max);
  int PositionLeft() const { return left_; }
  int PositionRight() const { return right_; }
  // Each is held within Min … Max and on its own side of the other position.
  void SetPositionLeft(int value);
  void SetPositionRight(int value);
  void SetOnChange(std::function<void()> handler) { on_change_ = std::move(handler); }

  // The horizontal pixel of a position, and the position nearest a pixel.
  int PositionToX(int position) const;
  int XToPosition(int x) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Undecided: pressed on coinciding thumbs, not moved yet.
  enum class Thumb { None, Undecided, Left, Right };
  // Stores both positions, which are in order, and reports a change when either moved.
  void Place(int left, int right);
  // The dragged thumb follows the pointer to `x`, once a move chose it.
  void Follow(int x);
  void MoveThumb(Thumb thumb, int x);
  int TrackWidth() const;

  int min_ = 0;
  int max_ = 100;
  int left_ = 0;
  int right_ = 100;
  Thumb dragged_ = Thumb::None;
  int press_x_ = 0;  // where an Undecided drag began
  std::function<void()> on_change_;
};

}  // namespace vx::ui
