#pragma once
// The waterfall's level scale: the level view with settings for its caption
// acting as a button (the main window turns the button off).

#include "platform/chart/SLViewButtonSettings.h"
#include "waterfall/SLLevelDisplay.h"

namespace vx {

class TSLWaterfallDisplayLevelView : public TSLDisplayLevelView {
 public:
  TSLWaterfallDisplayLevelView(chart::TSLDataDisplay& display, TSLLevelFunc minFunc,
                               TSLLevelFunc maxFunc, TSLGetValueAtFunc getValueAtFunc);

  chart::TSLViewButtonSettings& Button() { return FButton; }
  chart::TSLViewButtonSettings& GetButtonSettings() override { return FButton; }
  void Publish(runtime::PropertyTable& table) override;

 private:
  chart::TSLViewButtonSettings FButton;
};

}  // namespace vx
