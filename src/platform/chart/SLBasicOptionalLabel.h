#pragma once
// A caption that a view draws beside its contents (an axis label, the level
// scale's caption) and that can be hidden. It shares the view's lock, so a
// change makes the display lay its views out again.

#include "platform/chart/SLDisplayFont.h"
#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

class TSLBasicOptionalLabel : public runtime::TLockPersistent {
 public:
  TSLBasicOptionalLabel(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                        TSLFontDefaults font = {});

  TSLDisplayFont& Font() { return FFont; }
  const TSLDisplayFont& Font() const { return FFont; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLDisplayFont FFont;
  bool FVisible = true;
};

}  // namespace vx::chart
