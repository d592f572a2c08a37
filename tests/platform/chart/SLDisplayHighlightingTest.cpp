/*
 * Checks that TSLDisplayHighlighting starts with mouse highlighting on for each of the six listed
 * item kinds. Settings written by dotted name through runtime::SetPublished reach the per-kind
 * flags, the markers' HiglightFromMouse and the hit point's label text, and Assign carries all of
 * them to a second instance. A second test checks that a fresh mouse hit point is disabled and
 * that SetSize raises any size below three to three.
 */
#include <gtest/gtest.h>

#include "platform/chart/SLDisplayHighlighting.h"
#include "platform/runtime/Persistent.h"

namespace vx::chart {
namespace {

TEST(Highlighting, EveryKindHighlightsUntilToldOtherwiseAndIsStoredByName) {
  TSLDisplayHighlighting highlighting(nullptr, nullptr);
  for (const TSLHighlightKind kind :
       {TSLHighlightKind::hkCursors, TSLHighlightKind::hkCursorLinks, TSLHighlightKind::hkMarkers,
        TSLHighlightKind::hkZones, TSLHighlightKind::hkEllipses, TSLHighlightKind::hkLabels}) {
    EXPECT_TRUE(highlighting.MouseHighlight(kind));
  }
  // Only zones and markers are switched off, so labels are expected to stay highlighted
  // afterwards.
  runtime::SetPublished(highlighting, "Zones.MouseHighlight", "False");
  runtime::SetPublished(highlighting, "Markers.MouseHighlight", "False");
  runtime::SetPublished(highlighting, "Markers.HiglightFromMouse", "False");
  runtime::SetPublished(highlighting, "MouseHitPoint.PointLabel.Text", "%Z");
  EXPECT_FALSE(highlighting.MouseHighlight(TSLHighlightKind::hkZones));
  EXPECT_FALSE(highlighting.MouseHighlight(TSLHighlightKind::hkMarkers));
  EXPECT_TRUE(highlighting.MouseHighlight(TSLHighlightKind::hkLabels));
  EXPECT_FALSE(highlighting.Markers().HiglightFromMouse());
  EXPECT_EQ(highlighting.MouseHitPoint().PointLabelText(), "%Z");

  TSLDisplayHighlighting copy(nullptr, nullptr);
  // The copy starts from defaults with every kind on, so each false it reports must have come from
  // Assign.
  copy.Assign(highlighting);
  EXPECT_FALSE(copy.MouseHighlight(TSLHighlightKind::hkZones));
  EXPECT_FALSE(copy.Markers().HiglightFromMouse());
  EXPECT_EQ(copy.MouseHitPoint().PointLabelText(), "%Z");
}

TEST(Highlighting, TheHitPointKeepsASizeOfThreeOrMore) {
  TSLMouseHitPoint hitPoint(nullptr, nullptr);
  EXPECT_FALSE(hitPoint.Enabled());
  // 1 is below the lower bound and comes back as 3, while 15 is above it and is kept as given.
  hitPoint.SetSize(1);
  EXPECT_EQ(hitPoint.Size(), 3);
  hitPoint.SetSize(15);
  EXPECT_EQ(hitPoint.Size(), 15);
}

}  // namespace
}  // namespace vx::chart
