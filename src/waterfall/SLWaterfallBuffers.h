#pragma once
// The waterfall's line store: every spectrum line on its way from the
// delivering thread to the picture.
//
// Buffers, in processing order (each holds its own copies of the lines):
// - input queue: lines delivered and not yet moved; the delivering thread
//   appends under the input lock, the paint empties it. At most HistoryDepth.
// - held list: lines moved while the display was held; applied when the hold
//   ends. At most HistoryDepth.
// - replacement list: while held, entry i (or nothing) replaces history line i
//   when the hold ends.
// - history: the lines shown, index 0 oldest, at most HistoryDepth; beside it
//   the maximum and the minimum of the finite values of every line in two
//   value queues (+inf and -inf for a line without one), so that the
//   running extremes survive the oldest line leaving without a rescan (only
//   when the line that leaves held an extreme are the queues scanned).
//
// Locks, always taken in this order and released in reverse:
//   component lock -> history lock -> input lock -> a value queue's own lock.
// The delivering thread takes only the input lock for a line; everything that
// reads or changes the history takes the component lock and then the history
// lock (THistorySection). All locks are re-entrant for the thread that holds
// them, except the input lock, which is held only to queue or to take the
// queue.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "dataflow/SLRealBuffer.h"
#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"
#include "waterfall/SLRealQueue.h"

namespace vx {

// What the line store needs of the display that owns it.
class ISLWaterfallBuffersOwner {
 public:
  // The display's component lock and its history lock (FBufferSection).
  virtual runtime::IBasicLock& ComponentLock() = 0;
  virtual runtime::ICriticalSection& BufferSection() = 0;
  // Hold is set, or a mouse zoom that holds the picture is in progress.
  virtual bool GetIsHolding() = 0;
  // The number of lines kept (XAxis.Samples); at least 1. Read on any thread.
  virtual std::int32_t HistoryDepth() = 0;
  // A line was queued or replaced (FBuffersAdded); any thread.
  virtual void SetBuffersAdded() = 0;
  // A line entered the history (FBuffersChanged).
  virtual void SetBuffersChanged() = 0;
  // The level scale's tracking must be refreshed (Levels.MainViewScrolled).
  virtual void LevelsScrolled(bool forceInvalidate) = 0;
  // The size of history line 0 after an append (YAxis.SetSamples).
  virtual void LineSizeChanged(std::int32_t size) = 0;
  // The display's recalculation flag (FNeedsRecalc).
  virtual bool NeedsRecalc() = 0;

 protected:
  ~ISLWaterfallBuffersOwner() = default;
};

// The component lock, then the history lock, for a scope. Empty (false) when a
// stop is pending on the component lock: the caller skips its work then.
class THistorySection {
 public:
  explicit THistorySection(ISLWaterfallBuffersOwner& owner);
  ~THistorySection();
  THistorySection(const THistorySection&) = delete;
  THistorySection& operator=(const THistorySection&) = delete;

  explicit operator bool() const { return static_cast<bool>(component_); }

 private:
  runtime::LockSection component_;
  runtime::ICriticalSection& history_;
};

class TSLWaterfallBuffers {
 public:
  using TLine = IPtr<TSLRealBuffer>;
  using TLines = std::vector<TLine>;

  explicit TSLWaterfallBuffers(ISLWaterfallBuffersOwner& owner) : owner_(owner) {}

  // Any thread: queues a copy of `line`, dropping the oldest queued line beyond
  // the history depth. Takes only the input lock. Nothing for no line.
  void AddInputBuffer(const TLine& line);
  // Moves the queued lines, oldest first, into the history or, while held,
  // into the held list (which keeps the newest HistoryDepth lines).
  void TransferInputBuffers();
  // Once the display is no longer held: empties the history when a clear was
  // deferred, applies the replacements and appends the held lines. Answers the
  // display's recalculation flag when a line was applied, else false.
  bool ProcessPendingData();
  // Replaces line `index` counted over the history and then the held list (a
  // copy of `line`); false, with nothing changed, when there is no such line.
  bool TrySetLine(std::uint32_t index, const TLine& line);
  // TrySetLine; ERangeError "Index out of range = %u" when it answers false.
  void SetLine(std::uint32_t index, const TLine& line);
  // Caller holds the history section. Empties the replacement and held lists;
  // then, while held, only marks the history to be emptied when the hold ends,
  // otherwise empties it and resets the extremes. The input queue stays.
  void Clear(bool hold);

  // Copies of the lines: the history (each replaced by its pending
  // replacement) and, while the history is not full, the held lines after it.
  TLines GetData();
  // Copies of the history lines as shown.
  TLines GetDrawData();

  // The level range: with autoscale the running extremes of the finite
  // values once the history holds one, else the axis's ends. Any thread.
  double GetLevelMin(bool autoscale, double axisMin) const;
  double GetLevelMax(bool autoscale, double axisMax) const;

  std::int32_t GetLineCount();
  // The size of history line 0; 0 without lines.
  std::int32_t GetLineSize();
  // Lines appended since the picture was last rendered.
  std::int32_t GetNewBuffersCount();
  void ResetNewBuffersCount();

  // Caller holds the history section: the history, index 0 oldest.
  const std::deque<TLine>& History() const { return FHoldBufferList; }

 private:
  void AppendLine(TLine line);
  void ReplaceLine(std::size_t index, TLine line);
  // Removes history line 0 and its extremes, rescanning an extreme it held.
  void RemoveOldestLine();
  // A new line's extremes against the running ones.
  void WidenExtremes(double min, double max);
  void RescanExtremes();
  void ResetHistory();
  // The history holds a finite value (the running extremes are numbers).
  bool HasFiniteExtremes() const;

  ISLWaterfallBuffersOwner& owner_;

  TSLRealQueue FMaxValuesList;  // maximum of each history line, same order as the history
  TSLRealQueue FMinValuesList;  // minimum of each history line
  std::mutex FInputBufferSection;     // the input lock: guards FInputBufferList only
  std::deque<TLine> FInputBufferList;  // any thread appends, the paint empties
  // Under the history section:
  std::deque<TLine> FNewBufferList;    // held list
  std::vector<TLine> FReplaceBufferList;  // replacement list; empty entries replace nothing
  std::deque<TLine> FHoldBufferList;   // the history
  std::int32_t FNewBuffersCount = 0;
  bool FWasCleared = false;
  // Written under the history section; read without it by the level range.
  std::atomic<double> FCurrentMax{0};
  std::atomic<double> FCurrentMin{0};
};

}  // namespace vx
