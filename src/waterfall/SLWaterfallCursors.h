#pragma once
// The waterfall's cursors: each puts what lies under it on two output pins
// after every paint: on XOutputPin the history line at its time, on
// YOutputPin the value at its frequency of every line (one value per line).
// Where there is nothing, an empty real buffer goes out. Each newly connected
// sink first gets a start with rate 1.0.

#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/chart/SLDisplayItems.h"

namespace vx {

class TSLWaterfall;

class TSLWaterfallCursor : public chart::TSLDisplayCursor {
 public:
  explicit TSLWaterfallCursor(runtime::TLockCollection& collection);

  TSLOWRealSourcePin& XOutputPin() { return *FXOutputPin; }
  TSLOWRealSourcePin& YOutputPin() { return *FYOutputPin; }

  // Submits the line and the column under the cursor. Runs on the
  // user-interface thread; reads the history under the history lock and
  // submits after it is released.
  void UpdateOutputs();

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLWaterfall& Waterfall() const;
  IPtr<TSLRealBuffer> XOutput();
  IPtr<TSLRealBuffer> YOutput();

  PinPtr<TSLOWRealSourcePin> FXOutputPin;
  PinPtr<TSLOWRealSourcePin> FYOutputPin;
};

using TSLWaterfallCursors = chart::TSLDisplayItems<TSLWaterfallCursor>;

}  // namespace vx
