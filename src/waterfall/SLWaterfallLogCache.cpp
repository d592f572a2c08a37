/*
 * Caches each line's signed logarithms, keyed by the buffer's address. Logs fills an entry, or
 * rebuilds it for a longer prefix, and Trim drops entries of lines gone from the history.
 */
#include "waterfall/SLWaterfallLogCache.h"

#include <algorithm>
#include <unordered_set>

#include "platform/chart/ChartScale.h"

namespace vx {

std::span<const double> TSLWaterfallLogCache::Logs(const IPtr<TSLRealBuffer>& line,
                                                   std::size_t count) {
  TEntry& entry = entries_[line.Get()];
  // A request no longer than the cached one reuses it; one longer recomputes the whole prefix.
  if (!entry.line || entry.logs.size() < count) {
    entry.line = line;
    const double* values = line->Read();
    entry.logs.resize(count);
    std::transform(values, values + count, entry.logs.begin(), chart::SignedLog);
  }
  return {entry.logs.data(), count};
}

void TSLWaterfallLogCache::Trim(const std::deque<IPtr<TSLRealBuffer>>& lines) {
  // Trimming waits until, for example, a 100-line history has over 200 entries.
  if (entries_.size() <= 2 * lines.size()) return;
  std::unordered_set<const TSLRealBuffer*> kept;
  for (const IPtr<TSLRealBuffer>& line : lines) kept.insert(line.Get());
  std::erase_if(entries_, [&kept](const auto& entry) { return !kept.contains(entry.first); });
}

}  // namespace vx
