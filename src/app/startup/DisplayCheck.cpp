/*
 * Answers true at the first of the three variables that holds a non-empty value; an unset variable
 * and an empty one count alike.
 */
#include "app/startup/DisplayCheck.h"

#include <cstdlib>
#include <initializer_list>

namespace vx::app {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace vx::app
