/*
 * Draws a two-thumb slider and converts between positions and pixels over a track that spans the
 * widget minus half a thumb at each end. Every change of a position, whether from the setters or
 * the mouse, passes through Place, which ignores an unchanged pair, repaints and calls the change
 * handler. A press picks a thumb, or defers the choice when the thumbs coincide, and later moves
 * drag that thumb through the setters, whose clamps keep the left position at or below the right.
 */
#include "platform/ui/RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vx::ui {

namespace {

constexpr int kThumbHalfWidth = 6;  // the track ends this far inside the widget
constexpr int kThumbHeight = 14;
constexpr int kTrackThickness = 4;

// A pointer standing on the track: a box with its tip down at `x`.
QPolygon PointerShape(int x, int top) {
  // With top 0 the shoulder is at 8 and the tip at 14, so the point is a triangle 6 pixels tall.
  const int shoulder = top + kThumbHeight - kThumbHalfWidth;
  return QPolygon({QPoint(x - kThumbHalfWidth, top), QPoint(x + kThumbHalfWidth, top),
                   QPoint(x + kThumbHalfWidth, shoulder), QPoint(x, top + kThumbHeight),
                   QPoint(x - kThumbHalfWidth, shoulder)});
}

}  // namespace

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(kThumbHeight + kTrackThickness + 4);
}

void RangeSlider::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  // Right is clamped first so left can be clamped against the new right: with left 30, right 80
  // and SetRange(0, 50), right becomes 50 and left stays 30.
  const int right = std::clamp(right_, min_, max_);
  Place(std::clamp(left_, min_, right), right);
  update();
}

void RangeSlider::SetPositionLeft(int value) {
  Place(std::clamp(value, min_, right_), right_);
}

void RangeSlider::SetPositionRight(int value) {
  Place(left_, std::clamp(value, left_, max_));
}

void RangeSlider::Place(int left, int right) {
  // An unchanged pair returns here, so a drag that stays on one position does not call the handler
  // again.
  if (left == left_ && right == right_) return;
  left_ = left;
  right_ = right;
  update();
  if (on_change_) on_change_();
}

int RangeSlider::TrackWidth() const {
  // The floor of 1 keeps XToPosition from dividing by zero when the widget is narrower than two
  // half thumbs.
  return std::max(1, width() - 2 * kThumbHalfWidth);
}

int RangeSlider::PositionToX(int position) const {
  // An empty range puts both thumbs at the track's start and avoids dividing by zero.
  if (max_ == min_) return kThumbHalfWidth;
  const double share = static_cast<double>(position - min_) / (max_ - min_);
  // With a width of 212 the track is 200 pixels wide, so position 25 of 0 … 100 has share 0.25 and
  // maps to 6 + 50 = 56.
  return kThumbHalfWidth + static_cast<int>(std::lround(share * TrackWidth()));
}

int RangeSlider::XToPosition(int x) const {
  const double share = static_cast<double>(x - kThumbHalfWidth) / TrackWidth();
  const long position = std::lround(min_ + share * (max_ - min_));
  // Pixels outside the track give shares below 0 or above 1, so the result is clamped to the
  // range.
  return static_cast<int>(std::clamp<long>(position, min_, max_));
}

QSize RangeSlider::sizeHint() const {
  return QSize(200, minimumHeight());
}

void RangeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int top = (height() - kThumbHeight - kTrackThickness) / 2;
  const int trackTop = top + kThumbHeight;
  const int leftX = PositionToX(left_);
  const int rightX = PositionToX(right_);

  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::Mid));
  painter.drawRect(kThumbHalfWidth, trackTop, TrackWidth(), kTrackThickness);
  painter.setBrush(palette().color(QPalette::Highlight));
  painter.drawRect(leftX, trackTop, rightX - leftX, kTrackThickness);

  painter.setPen(palette().color(QPalette::Shadow));
  painter.setBrush(QColor(Qt::blue));
  painter.drawPolygon(PointerShape(leftX, top));
  painter.setBrush(QColor(Qt::red));
  painter.drawPolygon(PointerShape(rightX, top));
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = event->position().toPoint().x();
  const int leftX = PositionToX(left_);
  const int rightX = PositionToX(right_);
  if (leftX == rightX && std::abs(x - leftX) <= kThumbHalfWidth) {
    // A press on thumbs that coincide: the direction of the drag chooses the
    // thumb, the one that can move that way.
    dragged_ = Thumb::Undecided;
    press_x_ = x;
    return;
  }
  // Beyond a thumb, that one moves; between them, the nearer one.
  dragged_ = x - leftX <= rightX - x ? Thumb::Left : Thumb::Right;
  MoveThumb(dragged_, x);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
  Follow(event->position().toPoint().x());
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  Follow(event->position().toPoint().x());
  dragged_ = Thumb::None;
}

void RangeSlider::Follow(int x) {
  if (dragged_ == Thumb::Undecided && x != press_x_) {
    dragged_ = x > press_x_ ? Thumb::Right : Thumb::Left;
  }
  MoveThumb(dragged_, x);
}

// None and Undecided move nothing.
void RangeSlider::MoveThumb(Thumb thumb, int x) {
  if (thumb == Thumb::Left) SetPositionLeft(XToPosition(x));
  if (thumb == Thumb::Right) SetPositionRight(XToPosition(x));
}

}  // namespace vx::ui
