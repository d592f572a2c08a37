#pragma once
// The display's title: a caption centred in a strip across the top.

#include <string>

#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/SLDisplayView.h"

namespace vx::chart {

class TSLDisplayTitle : public TSLDisplayView {
 public:
  explicit TSLDisplayTitle(TSLDataDisplay& display);

  const std::string& Text() const { return FText; }
  void SetText(std::string value);
  TSLDisplayFont& Font() { return FFont; }

  TSize DefaultRect() override;
  void Draw(TSLDrawPart part, TLPCanvas& canvas, bool vertical, bool printing) override;
  void Publish(runtime::PropertyTable& table) override;

 private:
  std::string FText = "Title";
  TSLDisplayFont FFont;
};

}  // namespace vx::chart
