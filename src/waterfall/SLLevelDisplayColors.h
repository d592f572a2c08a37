#pragma once
// The colour stops of the level scale. A new stop takes the least used colour
// of a fixed list; every change of the stops rebuilds the view's colour cache
// and redraws the picture in the new colours.

#include <span>

#include "platform/chart/ChartColors.h"
#include "platform/runtime/LockCollection.h"

namespace vx {

class TSLBasicLevelDisplayLevelView;

// The colour a new stop takes: the first of a fixed candidate list that the
// colours of the other stops, `others`, use least.
chart::TColor LeastUsedStopColor(std::span<const chart::TColor> others);

class TSLLevelDisplayColor : public runtime::TLockCollectionItem {
 public:
  using TLockCollectionItem::TLockCollectionItem;

  // As stored: a negative value names a system colour.
  chart::TColor Color() const { return FColor; }
  void SetColor(chart::TColor value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  chart::TColor FColor = chart::clBlack;
};

class TSLLevelDisplayColors : public runtime::TLockCollectionOf<TSLLevelDisplayColor> {
 public:
  TSLLevelDisplayColors(TSLBasicLevelDisplayLevelView& view, runtime::TComponent* owner,
                        IPtr<runtime::IChangeNotifyLock> lock);

  TSLBasicLevelDisplayLevelView& View() const { return view_; }

  void Delete(int index);
  void Clear();
  // Replaces the stops by copies of `source`'s.
  void AssignColors(const TSLLevelDisplayColors& source);

  // The number of stops other than `otherItem` whose stored colour is `color`.
  int GetCountOfColor(const TSLLevelDisplayColor* otherItem, chart::TColor color) const;
  // LeastUsedStopColor of the stops other than `item`.
  chart::TColor PickNewColor(const TSLLevelDisplayColor* item) const;

 protected:
  // A new stop, however added, is coloured by PickNewColor; a colour stored
  // or assigned after it replaces that one.
  void ItemAdded(runtime::TLockCollectionItem& item) override;

 private:
  // The items changed: rebuild the cache and redraw.
  void ItemsChanged();

  TSLBasicLevelDisplayLevelView& view_;
};

}  // namespace vx
