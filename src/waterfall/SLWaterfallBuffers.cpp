/*
 * Carries spectrum lines from the delivering thread into the displayed history and keeps the
 * running level extremes. AddInputBuffer queues copies under the input mutex only, and
 * TransferInputBuffers, under THistorySection, swaps that queue out and appends each line to the
 * history or, while held, parks it in the held list. ProcessPendingData applies a deferred clear,
 * pending replacements and held lines once the hold is over. Each history line's finite minimum
 * and maximum sit in two value queues parallel to the history, so dropping the oldest line rescans
 * only when it held a running extreme. TrySetLine and SetLine address lines over the history
 * followed by the held list.
 */
#include "waterfall/SLWaterfallBuffers.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

std::size_t Depth(ISLWaterfallBuffersOwner& owner) {
  const std::int32_t depth = owner.HistoryDepth();
  // A depth of 0 or below reads as 1, so the queues and the history keep at least one line.
  return depth > 0 ? static_cast<std::size_t>(depth) : 1;
}

template <class List>
void TrimTo(List& list, std::size_t depth) {
  while (list.size() > depth) list.pop_front();
}

// The extreme of `queue` from index 1 on, by `better`; the queue holds at least
// two values. No value of the queue beats `bound` (the running extreme), so the
// scan ends at the first value equal to it with the answer of a full scan.
template <class Better>
double ExtremeAfterFirst(const TSLRealQueue& queue, double bound, Better better) {
  // The value at index 1 seeds the extreme through `first`; the visitor's false answer stops the
  // scan once the extreme equals the bound, as nothing can beat it: maxima [9, 3, 9, 5] with bound
  // 9 stop at index 2 with 9.
  bool first = true;
  double extreme = 0;
  queue.VisitFrom(1, [&](double value) {
    if (first || better(value, extreme)) extreme = value;
    first = false;
    return extreme != bound;
  });
  return extreme;
}

struct TLineExtremes {
  double min;
  double max;
};

// The extremes of a line's finite values: infinities and NaN take no part in
// the level range. A line without a finite value gives +inf and -inf, which
// widen nothing.
TLineExtremes FiniteExtremes(TSLRealBuffer& line) {
  // Starting from +inf and -inf lets any finite value replace both ends; a line without one keeps
  // min above max, which HasFiniteExtremes reads as no finite value.
  TLineExtremes extremes{std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};
  const double* values = line.Read();
  const std::uint32_t count = line.GetSize();
  for (std::uint32_t i = 0; i < count; ++i) {
    const double v = values[i];
    if (!std::isfinite(v)) continue;
    if (v < extremes.min) extremes.min = v;
    if (v > extremes.max) extremes.max = v;
  }
  return extremes;
}

}  // namespace

THistorySection::THistorySection(ISLWaterfallBuffersOwner& owner)
    : component_(owner.ComponentLock().WriteLock()), history_(owner.BufferSection()) {
  // The history lock is entered only when the component lock was obtained, and the destructor
  // leaves it only then, keeping the component-then-history order.
  if (component_) history_.Enter();
}

THistorySection::~THistorySection() {
  if (component_) history_.Leave();
}

// ---- the delivering side ----

void TSLWaterfallBuffers::AddInputBuffer(const TLine& line) {
  // A null line is ignored; the copy and the depth are taken before locking, so the mutex covers
  // only the push and the trim.
  if (!line) return;
  TLine copy = TSLRealBuffer::CreateCopy(line);
  const std::size_t depth = Depth(owner_);
  const std::lock_guard guard(FInputBufferSection);
  FInputBufferList.push_back(std::move(copy));
  TrimTo(FInputBufferList, depth);
  owner_.SetBuffersAdded();
}

void TSLWaterfallBuffers::TransferInputBuffers() {
  const THistorySection section(owner_);
  if (!section) return;
  // Taken whole, so that the delivering thread waits only for the swap.
  std::deque<TLine> queued;
  {
    const std::lock_guard guard(FInputBufferSection);
    // The swap empties the shared queue in one step under the lock.
    queued.swap(FInputBufferList);
  }
  const std::size_t depth = Depth(owner_);
  for (TLine& line : queued) {
    // The hold is checked per line; when not holding, pending held lines and replacements are
    // applied before each append, so they enter ahead of newer lines.
    if (owner_.GetIsHolding()) {
      FNewBufferList.push_back(std::move(line));
      TrimTo(FNewBufferList, depth);
    } else {
      ProcessPendingData();
      AppendLine(std::move(line));
    }
  }
}

// ---- the history ----

void TSLWaterfallBuffers::AppendLine(TLine line) {
  owner_.SetBuffersChanged();
  const auto [min, max] = FiniteExtremes(*line);
  FHoldBufferList.push_back(std::move(line));
  FMaxValuesList.Add(max);
  FMinValuesList.Add(min);
  // The first line seeds both extremes directly, so the zeros left by ResetHistory never count as
  // values.
  if (FHoldBufferList.size() == 1) {
    FCurrentMin = min;
    FCurrentMax = max;
  } else {
    WidenExtremes(min, max);
  }
  // A depth lowered meanwhile is reached at once, so the picture never holds
  // more lines than it has room for.
  const std::size_t depth = Depth(owner_);
  while (FHoldBufferList.size() > depth) RemoveOldestLine();
  owner_.LineSizeChanged(static_cast<std::int32_t>(FHoldBufferList.front()->GetSize()));
  ++FNewBuffersCount;
}

void TSLWaterfallBuffers::WidenExtremes(double min, double max) {
  // Each end widened triggers a level refresh; a value equal to the current end changes nothing.
  if (FCurrentMin > min) {
    FCurrentMin = min;
    owner_.LevelsScrolled(true);
  }
  if (!(FCurrentMax >= max)) {
    FCurrentMax = max;
    owner_.LevelsScrolled(true);
  }
}

void TSLWaterfallBuffers::RemoveOldestLine() {
  FHoldBufferList.pop_front();
  // The rescan runs before Remove because it reads from index 1 while index 0 is still present;
  // with a single entry left there is nothing to rescan and the extreme stays.
  if (FCurrentMax == FMaxValuesList.GetItem(0) && FMaxValuesList.GetCount() > 1) {
    FCurrentMax = ExtremeAfterFirst(FMaxValuesList, FCurrentMax, std::greater<double>());
    owner_.LevelsScrolled(true);
  }
  FMaxValuesList.Remove();
  if (FCurrentMin == FMinValuesList.GetItem(0) && FMinValuesList.GetCount() > 1) {
    FCurrentMin = ExtremeAfterFirst(FMinValuesList, FCurrentMin, std::less<double>());
    owner_.LevelsScrolled(true);
  }
  FMinValuesList.Remove();
}

void TSLWaterfallBuffers::ReplaceLine(std::size_t index, TLine line) {
  const auto i = static_cast<std::int32_t>(index);
  // Checked before overwriting: if the old line held an extreme, the new one may shrink the range
  // and only a full rescan finds it; otherwise widening is enough.
  const bool rescan =
      FMinValuesList.GetItem(i) == FCurrentMin || FMaxValuesList.GetItem(i) == FCurrentMax;
  const auto [min, max] = FiniteExtremes(*line);
  FHoldBufferList[index] = std::move(line);
  FMaxValuesList.SetItem(i, max);
  FMinValuesList.SetItem(i, min);
  if (rescan) {
    RescanExtremes();
  } else {
    WidenExtremes(min, max);
  }
}

void TSLWaterfallBuffers::RescanExtremes() {
  // The scan is seeded from index 0, so the queues must hold at least one line, which a valid
  // replacement index ensures.
  double min = FMinValuesList.GetItem(0);
  double max = FMaxValuesList.GetItem(0);
  FMinValuesList.VisitFrom(1, [&](double value) {
    if (value < min) min = value;
    return true;
  });
  FMaxValuesList.VisitFrom(1, [&](double value) {
    if (value > max) max = value;
    return true;
  });
  FCurrentMin = min;
  FCurrentMax = max;
  owner_.LevelsScrolled(true);
}

void TSLWaterfallBuffers::ResetHistory() {
  FCurrentMin = 0;
  FCurrentMax = 0;
  FMaxValuesList.Clear();
  FMinValuesList.Clear();
  FHoldBufferList.clear();
}

void TSLWaterfallBuffers::Clear(bool hold) {
  FReplaceBufferList.clear();
  FNewBufferList.clear();
  FNewBuffersCount = 0;
  if (hold) {
    // While held, the shown history stays until ProcessPendingData sees the flag.
    FWasCleared = true;
  } else {
    ResetHistory();
  }
}

// ---- the hold ----

bool TSLWaterfallBuffers::ProcessPendingData() {
  const THistorySection section(owner_);
  // The section is re-entered when called from TransferInputBuffers, so the locks must allow
  // re-entry.
  if (!section || owner_.GetIsHolding()) return false;
  if (FWasCleared) {
    ResetHistory();
    FWasCleared = false;
  }
  bool applied = false;
  for (std::size_t i = 0; i < FReplaceBufferList.size(); ++i) {
    // A replacement whose line went with a deferred clear has nothing to replace.
    if (!FReplaceBufferList[i] || i >= FHoldBufferList.size()) continue;
    ReplaceLine(i, std::move(FReplaceBufferList[i]));
    applied = true;
  }
  for (TLine& line : FNewBufferList) {
    AppendLine(std::move(line));
    applied = true;
  }
  FReplaceBufferList.clear();
  FNewBufferList.clear();
  // The recalculation flag counts only when a line was actually applied.
  return applied && owner_.NeedsRecalc();
}

bool TSLWaterfallBuffers::TrySetLine(std::uint32_t index, const TLine& line) {
  // Signalled before the section is taken, so the flag is set even when the call fails.
  owner_.SetBuffersAdded();
  const THistorySection section(owner_);
  if (!section || !line) return false;
  // Queued lines move first, so the index counts over them too.
  TransferInputBuffers();
  const bool holding = owner_.GetIsHolding();
  if (index < FHoldBufferList.size() && !holding) {
    // Applying the held state may empty the history (a deferred clear), so
    // the index is looked at again below.
    ProcessPendingData();
  }
  const std::size_t n = FHoldBufferList.size();
  // An index past the history addresses the held list: 3 history lines and 2 held ones map index 4
  // to held entry 1, and index 5 fails.
  if (index >= n) {
    const std::size_t held = index - n;
    if (held >= FNewBufferList.size()) return false;
    FNewBufferList[held] = TSLRealBuffer::CreateCopy(line);
  } else if (holding) {
    // The list grows to cover the index; entries in between stay empty and replace nothing.
    if (FReplaceBufferList.size() <= index) FReplaceBufferList.resize(index + std::size_t{1});
    FReplaceBufferList[index] = TSLRealBuffer::CreateCopy(line);
  } else {
    ReplaceLine(index, TSLRealBuffer::CreateCopy(line));
  }
  // The count becomes every history and held line, not only those just added.
  FNewBuffersCount = static_cast<std::int32_t>(FHoldBufferList.size() + FNewBufferList.size());
  return true;
}

void TSLWaterfallBuffers::SetLine(std::uint32_t index, const TLine& line) {
  if (!TrySetLine(index, line)) {
    throw ERangeError(Format("Index out of range = %u", static_cast<unsigned>(index)));
  }
}

// ---- reading ----

TSLWaterfallBuffers::TLines TSLWaterfallBuffers::GetData() {
  TLines lines;
  const THistorySection section(owner_);
  if (!section) return lines;
  TransferInputBuffers();
  const std::size_t n = FHoldBufferList.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool replaced = i < FReplaceBufferList.size() && FReplaceBufferList[i];
    lines.push_back(TSLRealBuffer::CreateCopy(replaced ? FReplaceBufferList[i] : FHoldBufferList[i]));
  }
  // Held lines follow only while the history is not full.
  if (n < Depth(owner_)) {
    for (const TLine& line : FNewBufferList) lines.push_back(TSLRealBuffer::CreateCopy(line));
  }
  return lines;
}

TSLWaterfallBuffers::TLines TSLWaterfallBuffers::GetDrawData() {
  TLines lines;
  const THistorySection section(owner_);
  if (!section) return lines;
  for (const TLine& line : FHoldBufferList) lines.push_back(TSLRealBuffer::CreateCopy(line));
  return lines;
}

bool TSLWaterfallBuffers::HasFiniteExtremes() const {
  // With no entries, or only non-finite lines, the level range falls back to the axis ends.
  return FMinValuesList.GetCount() > 0 && FCurrentMin.load() <= FCurrentMax.load();
}

double TSLWaterfallBuffers::GetLevelMin(bool autoscale, double axisMin) const {
  return autoscale && HasFiniteExtremes() ? FCurrentMin.load() : axisMin;
}

double TSLWaterfallBuffers::GetLevelMax(bool autoscale, double axisMax) const {
  return autoscale && HasFiniteExtremes() ? FCurrentMax.load() : axisMax;
}

std::int32_t TSLWaterfallBuffers::GetLineCount() {
  // The counters take only the history lock, not the component lock.
  const runtime::CriticalSectionGuard guard(owner_.BufferSection());
  return static_cast<std::int32_t>(FHoldBufferList.size());
}

std::int32_t TSLWaterfallBuffers::GetLineSize() {
  const runtime::CriticalSectionGuard guard(owner_.BufferSection());
  return FHoldBufferList.empty() ? 0 : static_cast<std::int32_t>(FHoldBufferList.front()->GetSize());
}

std::int32_t TSLWaterfallBuffers::GetNewBuffersCount() {
  const runtime::CriticalSectionGuard guard(owner_.BufferSection());
  return FNewBuffersCount;
}

void TSLWaterfallBuffers::ResetNewBuffersCount() {
  const runtime::CriticalSectionGuard guard(owner_.BufferSection());
  FNewBuffersCount = 0;
}

}  // namespace vx
