#pragma once
// Settings of a view's caption acting as a button: whether it does, the pointer
// shape over it, and what a click does.

#include <Qt>
#include <functional>

#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

class TSLDisplayView;

// A click on a view's button; setting `handled` skips the display's own action.
using TSLViewButtonClickEvent = std::function<void(TSLDisplayView& sender, bool& handled)>;

class TSLViewButtonSettings : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  Qt::CursorShape Cursor() const { return FCursor; }
  void SetCursor(Qt::CursorShape value);
  TSLViewButtonClickEvent OnClick;

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FEnabled = true;
  Qt::CursorShape FCursor = Qt::PointingHandCursor;
};

}  // namespace vx::chart
