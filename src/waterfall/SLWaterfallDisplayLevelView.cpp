/*
 * Builds the waterfall's level scale from the shared level view, passing the min, max and value
 * functions through. It adds the caption-button settings, created over the display and its lock.
 * Publish lists the base properties first, then the button under "Button".
 */
#include "waterfall/SLWaterfallDisplayLevelView.h"

#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/PropertyText.h"

namespace vx {

TSLWaterfallDisplayLevelView::TSLWaterfallDisplayLevelView(chart::TSLDataDisplay& display,
                                                           TSLLevelFunc minFunc,
                                                           TSLLevelFunc maxFunc,
                                                           TSLGetValueAtFunc getValueAtFunc)
    : TSLDisplayLevelView(display, std::move(minFunc), std::move(maxFunc),
                          std::move(getValueAtFunc)),
      FButton(&display, display.LockPtr()) {}

void TSLWaterfallDisplayLevelView::Publish(runtime::PropertyTable& table) {
  TSLDisplayLevelView::Publish(table);
  table.AddObject("Button", FButton);
}

}  // namespace vx
