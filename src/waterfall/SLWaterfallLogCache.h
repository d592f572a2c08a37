#pragma once
// The signed logarithms of the history's values, kept while the picture is
// drawn in a logarithmic scale: lines do not change once they are kept, so a
// full re-render (after a change of the level range or the colours) takes no
// logarithm again. Each entry holds its line, so that no other line can come
// to the same address while the entry exists.
//
// Not thread-safe: the picture's renderer alone uses it.

#include <cstddef>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

#include "dataflow/SLRealBuffer.h"

namespace vx {

class TSLWaterfallLogCache {
 public:
  // SignedLog of the first `count` values of `line`.
  std::span<const double> Logs(const IPtr<TSLRealBuffer>& line, std::size_t count);
  // Keeps only the entries of `lines` once the cache holds more than twice
  // as many lines, which bounds it without a look at every paint.
  void Trim(const std::deque<IPtr<TSLRealBuffer>>& lines);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }

 private:
  struct TEntry {
    IPtr<TSLRealBuffer> line;
    std::vector<double> logs;
  };

  std::unordered_map<const TSLRealBuffer*, TEntry> entries_;
};

}  // namespace vx
