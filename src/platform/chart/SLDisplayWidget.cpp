/*
 * Forwards each Qt event of the widget to its TSLDataDisplay, which does all drawing and pointer
 * handling; the widget keeps nothing but that reference. A paint passes the exposed region to
 * PaintWindow, a resize marks the display for recalculation, and pointer positions become
 * whole-pixel TPoints before MouseMove, MouseDown or MouseUp sees them.
 */
#include "platform/chart/SLDisplayWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/chart/SLDataDisplay.h"

namespace vx::chart {

namespace {

// Qt gives the position as a QPointF; toPoint rounds it to the nearest pixel.
TPoint PointOf(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

TSLDisplayWidget::TSLDisplayWidget(TSLDataDisplay& display) : display_(display) {
  // The back buffer covers every pixel: no background erase before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // With tracking on, Qt sends moves with no button pressed, so the display can follow the pointer
  // and the drag check in mouseMoveEvent runs on every move.
  setMouseTracking(true);
  // Only a click gives the focus, so Escape reaches keyPressEvent only after the user clicked into
  // the view.
  setFocusPolicy(Qt::ClickFocus);
}

void TSLDisplayWidget::paintEvent(QPaintEvent* event) {
  QPainter dc(this);
  display_.PaintWindow(dc, event->region());
}

void TSLDisplayWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs after the base class has taken the new size, so the display recalculates against it.
  display_.InvalidateRecalc();
}

void TSLDisplayWidget::mouseMoveEvent(QMouseEvent* event) {
  // Done before MouseMove, so that this move is already handled as a move without a drag.
  if (!(event->buttons() & Qt::LeftButton)) display_.MouseDragAbandoned();
  const TPoint p = PointOf(event);
  display_.MouseMove(event->modifiers(), p.X, p.Y);
}

void TSLDisplayWidget::mousePressEvent(QMouseEvent* event) {
  const TPoint p = PointOf(event);
  display_.MouseDown(event->button(), event->modifiers(), p.X, p.Y);
}

void TSLDisplayWidget::mouseReleaseEvent(QMouseEvent* event) {
  const TPoint p = PointOf(event);
  display_.MouseUp(event->button(), event->modifiers(), p.X, p.Y);
}

void TSLDisplayWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    display_.MouseDragAbandoned();
  } else {
    // Other keys go to the base class, which ignores them so that they pass on to the parent.
    QWidget::keyPressEvent(event);
  }
}

void TSLDisplayWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  display_.MouseEnter();
}

void TSLDisplayWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  display_.MouseLeave();
}

void TSLDisplayWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // A repaint is needed only when the display draws a focus mark.
  if (display_.ShowFocus()) update();
}

void TSLDisplayWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  display_.MouseDragAbandoned();
  if (display_.ShowFocus()) update();
}

}  // namespace vx::chart
