#pragma once
// The font of a display element (title, axis labels, level captions): a
// persistent sub-object sharing its owner's lock, so that a change reaches the
// owning display's change hook and redraws it.

#include <QFont>
#include <string>

#include "platform/chart/ChartColors.h"
#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

struct TSLFontDefaults {
  std::string name = "Arial";
  int size = 8;  // points
  TColor color = clWhite;
  bool bold = false;
};

class TSLDisplayFont : public runtime::TLockPersistent {
 public:
  TSLDisplayFont(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                 TSLFontDefaults defaults = {});

  const std::string& Name() const { return FName; }
  void SetName(std::string value);
  int Size() const { return FSize; }
  void SetSize(int value);  // held at 1 or more
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Bold() const { return FBold; }
  void SetBold(bool value);

  // The Qt font of these settings (the colour is the canvas's font colour).
  QFont ToQFont() const;
  void Publish(runtime::PropertyTable& table) override;

 private:
  std::string FName;
  int FSize;
  TColor FColor;
  bool FBold;
};

}  // namespace vx::chart
