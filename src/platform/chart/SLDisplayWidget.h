#pragma once
// The Qt widget of a display: it hands paint requests and pointer events to its
// display. A drag ends without its release when Escape is pressed, when the
// widget loses the focus, or when the pointer moves without the left button
// (its release went elsewhere). Only the display creates it.

#include <QWidget>

namespace vx::chart {

class TSLDataDisplay;

class TSLDisplayWidget final : public QWidget {
 public:
  explicit TSLDisplayWidget(TSLDataDisplay& display);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TSLDataDisplay& display_;
};

}  // namespace vx::chart
