/*
 * Setters and property publishing of a view button's settings; each setter passes the lock to
 * runtime::Setter.
 */
#include "platform/chart/SLViewButtonSettings.h"

#include "platform/runtime/Setters.h"

namespace vx::chart {

void TSLViewButtonSettings::SetEnabled(bool value) { runtime::Setter(Lock(), FEnabled, value); }

void TSLViewButtonSettings::SetCursor(Qt::CursorShape value) {
  runtime::Setter(Lock(), FCursor, value);
}

void TSLViewButtonSettings::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  // Only Enabled is published; Cursor and OnClick stay out of the property table.
  table.Add("Enabled", this, &TSLViewButtonSettings::Enabled, &TSLViewButtonSettings::SetEnabled);
}

}  // namespace vx::chart
