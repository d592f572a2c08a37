#pragma once
// Input as a user gives it: key presses sent through the application, so that
// an exception a handler raises is reported by the application as the
// program's own event loop reports it. A button, a check box or a radio
// button is clicked with the space bar, as a user clicks the control that
// has the focus (a synthesised mouse click would leave Qt's record of the
// pointing device's points behind at exit).

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vx::stress {

inline void PressKey(QWidget& control, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&control, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&control, &release);
}

inline void Click(QWidget& button) {
  PressKey(button, Qt::Key_Space);
}

}  // namespace vx::stress
