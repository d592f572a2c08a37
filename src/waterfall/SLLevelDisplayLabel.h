#pragma once
// The caption of the level scale, drawn along the bar ("Levels" by default).

#include <string>

#include "platform/chart/SLBasicOptionalLabel.h"

namespace vx {

class TSLBasicLevelDisplayLabel : public chart::TSLBasicOptionalLabel {
 public:
  TSLBasicLevelDisplayLabel(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock)
      : TSLBasicOptionalLabel(owner, std::move(lock), {.size = 10, .bold = true}) {}
};

class TSLLevelDisplayLabel : public TSLBasicLevelDisplayLabel {
 public:
  using TSLBasicLevelDisplayLabel::TSLBasicLevelDisplayLabel;

  const std::string& Text() const { return FText; }
  void SetText(std::string value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  std::string FText = "Levels";
};

}  // namespace vx
