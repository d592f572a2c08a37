/*
 * Builds the legend from the waterfall's item collections, handed to the base legend view by a
 * lambda: marker groups, then cursors only when GetCursors gives some, then cursor links, zones,
 * ellipses and labels.
 */
#include "waterfall/SLWaterfallLegendView.h"

#include "waterfall/SLWaterfall.h"

namespace vx {

TSLWaterfallLegendView::TSLWaterfallLegendView(TSLBasicWaterfall& waterfall)
    : TSLLegendView(waterfall, [&waterfall] {
        std::vector<runtime::TLockCollection*> groups{&waterfall.MarkerGroups()};
        if (runtime::TLockCollection* cursors = waterfall.GetCursors()) groups.push_back(cursors);
        groups.insert(groups.end(), {&waterfall.CursorLinks(), &waterfall.Zones(),
                                     &waterfall.Ellipses(), &waterfall.Labels()});
        return groups;
      }) {}

}  // namespace vx
