#include "platform/chart/SLDisplayFont.h"

#include "platform/runtime/Setters.h"

namespace vx::chart {

TSLDisplayFont::TSLDisplayFont(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                               TSLFontDefaults defaults)
    : TLockPersistent(owner, std::move(lock)),
      FName(std::move(defaults.name)),
      FSize(defaults.size),
      FColor(defaults.color),
      FBold(defaults.bold) {}

void TSLDisplayFont::SetName(std::string value) { runtime::Setter(Lock(), FName, value); }
void TSLDisplayFont::SetSize(int value) { runtime::SetterMin(Lock(), FSize, value, 1); }
void TSLDisplayFont::SetColor(TColor value) { runtime::Setter(Lock(), FColor, value); }
void TSLDisplayFont::SetBold(bool value) { runtime::Setter(Lock(), FBold, value); }

QFont TSLDisplayFont::ToQFont() const {
  QFont font(QString::fromStdString(FName));
  font.setPointSize(FSize);
  font.setBold(FBold);
  return font;
}

void TSLDisplayFont::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Name", this, &TSLDisplayFont::Name, &TSLDisplayFont::SetName);
  table.Add("Size", this, &TSLDisplayFont::Size, &TSLDisplayFont::SetSize);
  table.Add("Color", this, &TSLDisplayFont::Color, &TSLDisplayFont::SetColor);
  table.Add("Bold", this, &TSLDisplayFont::Bold, &TSLDisplayFont::SetBold);
}

}  // namespace vx::chart
