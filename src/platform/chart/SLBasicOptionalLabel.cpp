/*
 * Builds the hideable caption, whose font shares the owner and the lock. Publish adds the Font
 * object and the Visible property after the base class's properties, so the caption's settings are
 * published like those of any other sub-object.
 */
#include "platform/chart/SLBasicOptionalLabel.h"

#include "platform/runtime/Setters.h"

namespace vx::chart {

TSLBasicOptionalLabel::TSLBasicOptionalLabel(runtime::TComponent* owner,
                                             IPtr<runtime::IChangeNotifyLock> lock,
                                             TSLFontDefaults font)
    : TLockPersistent(owner, lock), FFont(owner, lock, std::move(font)) {}

void TSLBasicOptionalLabel::SetVisible(bool value) { runtime::Setter(Lock(), FVisible, value); }

void TSLBasicOptionalLabel::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.AddObject("Font", FFont);
  table.Add("Visible", this, &TSLBasicOptionalLabel::Visible, &TSLBasicOptionalLabel::SetVisible);
}

}  // namespace vx::chart
