/*
 * Holds the level strip's colour stops: each item carries one colour, and the collection is tied
 * to the view that draws them. A new stop takes the candidate colour least used by the other
 * stops. Deleting, clearing and assigning change the items under the write lock, then rebuild the
 * view's colour cache and ask it to redraw once the lock is released.
 */
#include "waterfall/SLLevelDisplayColors.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"
#include "waterfall/SLLevelDisplay.h"

namespace vx {

namespace {

using namespace chart;

// The colours new stops get, in order of preference; aqua is in it twice.
constexpr std::array<TColor, 15> kNewColorCandidates = {
    clBlack,  clBlue,   clLime,   clYellow,  clRed,  clAqua, clCream, clOlive,
    clWhite,  clSilver, clPurple, clFuchsia, clAqua, clTeal, clNavy,
};

}  // namespace

chart::TColor LeastUsedStopColor(std::span<const chart::TColor> others) {
  // The start exceeds any expected count, so the first candidate always takes over. Later
  // candidates win only with strictly fewer uses, so ties keep the earlier one; for others {black,
  // blue}, lime with 0 uses is chosen.
  int best = 22000;
  TColor result = clRed;
  for (const TColor candidate : kNewColorCandidates) {
    const auto count = static_cast<int>(std::count(others.begin(), others.end(), candidate));
    if (count < best) {
      best = count;
      result = candidate;
    }
  }
  return result;
}

void TSLLevelDisplayColor::SetColor(chart::TColor value) {
  // A colour change redraws the strip and the picture through the view.
  runtime::Setter(Lock(), FColor, value, [this] {
    static_cast<TSLLevelDisplayColors&>(Collection()).View().ColorsChanged();
  });
}

void TSLLevelDisplayColor::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.Add("Color", this, &TSLLevelDisplayColor::Color, &TSLLevelDisplayColor::SetColor);
}

TSLLevelDisplayColors::TSLLevelDisplayColors(TSLBasicLevelDisplayLevelView& view,
                                             runtime::TComponent* owner,
                                             IPtr<runtime::IChangeNotifyLock> lock)
    : TLockCollectionOf(owner, std::move(lock)), view_(view) {}

void TSLLevelDisplayColors::ItemAdded(runtime::TLockCollectionItem& item) {
  auto& stop = static_cast<TSLLevelDisplayColor&>(item);
  // The new stop is left out of the count, so its own current colour does not count as used.
  stop.SetColor(PickNewColor(&stop));
  // The cache is rebuilt before the recalculation so the next drawing sees the new stop.
  view_.UpdateColorCache();
  view_.Display().InvalidateRecalc();
}

void TSLLevelDisplayColors::Delete(int index) {
  {
    const runtime::LockSection section = Lock().WriteLock();
    TLockCollectionOf::Delete(index);
  }
  ItemsChanged();
}

void TSLLevelDisplayColors::Clear() {
  {
    const runtime::LockSection section = Lock().WriteLock();
    TLockCollectionOf::Clear();
  }
  ItemsChanged();
}

void TSLLevelDisplayColors::AssignColors(const TSLLevelDisplayColors& source) {
  // Assigning to itself would clear the very items it copies from.
  if (&source == this) return;
  {
    const runtime::LockSection section = Lock().WriteLock();
    TLockCollectionOf::Clear();
    for (int i = 0; i < source.Count(); ++i) Add().SetColor(source[i].Color());
  }
  ItemsChanged();
}

int TSLLevelDisplayColors::GetCountOfColor(const TSLLevelDisplayColor* otherItem,
                                           chart::TColor color) const {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    const TSLLevelDisplayColor& item = (*this)[i];
    // The bool adds 0 or 1; otherItem is skipped, so an item can count the others that share its
    // colour.
    count += &item != otherItem && item.Color() == color;
  }
  return count;
}

chart::TColor TSLLevelDisplayColors::PickNewColor(const TSLLevelDisplayColor* item) const {
  std::vector<chart::TColor> others;
  for (int i = 0; i < Count(); ++i) {
    if (&(*this)[i] != item) others.push_back((*this)[i].Color());
  }
  return LeastUsedStopColor(others);
}

void TSLLevelDisplayColors::ItemsChanged() {
  view_.UpdateColorCache();
  view_.ColorsChanged();
}

}  // namespace vx
