#pragma once
// The window needs a display. Without one, Qt would abort with a message
// about platform plugins; the program says what is missing instead and ends.

namespace vx::app {

// One of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set and not empty.
bool HasDisplay();

inline constexpr const char* kNeedsDisplayMessage =
    "Vellotrix needs a display: set DISPLAY or WAYLAND_DISPLAY (or QT_QPA_PLATFORM).\n";

}  // namespace vx::app
