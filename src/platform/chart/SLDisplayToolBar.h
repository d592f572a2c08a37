#pragma once
// The display's tool bar: a row of small buttons in the top right corner of
// the data view (zoom out, undo the last zoom, print). With AutoHide it shows
// only while the pointer is over the display; Hide takes it away until the
// pointer moves again.

#include <optional>
#include <utility>

#include "platform/chart/ChartGeometry.h"
#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

class TLPCanvas;
class TSLDataDisplay;

enum class TSLToolButton { tbZoomOut, tbUndo, tbPrint };

class TSLDisplayToolBar : public runtime::TLockPersistent {
 public:
  explicit TSLDisplayToolBar(TSLDataDisplay& display);

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool value);

  // Hidden until the pointer moves again.
  void Hide();
  // The pointer moved: true when that ends a Hide.
  bool MouseMoved() { return std::exchange(hidden_, false); }
  // Whether it is drawn now: visible, not hidden, and shown by AutoHide.
  bool Shown() const;
  bool Enabled(TSLToolButton button) const;
  TRect ButtonRect(TSLToolButton button) const;
  // The shown button under display pixel (x, y).
  std::optional<TSLToolButton> ButtonAt(int x, int y) const;
  void Draw(TLPCanvas& canvas);

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLDataDisplay& display_;
  bool FVisible = true;
  bool FAutoHide = true;
  bool hidden_ = false;
};

}  // namespace vx::chart
