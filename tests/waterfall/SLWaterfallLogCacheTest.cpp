/*
 * Checks the waterfall's log cache. Logs turns a line buffer's values into signed logarithms once
 * and gives back the same storage on later calls for that buffer. Trim drops each entry whose line
 * is not in the history it is given.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "StoreTesting.h"
#include "platform/chart/ChartScale.h"
#include "waterfall/SLWaterfallLogCache.h"

namespace vx {
namespace {

using testing_waterfall::Line;
using testing_waterfall::Numbered;

TEST(WaterfallLogCache, GivesEachLinesSignedLogarithmsAndKeepsThemWhileTheLineIsShown) {
  TSLWaterfallLogCache cache;
  const IPtr<TSLRealBuffer> line = Line({0, 9, -99, 999});
  const std::span<const double> logs = cache.Logs(line, 4);
  // The expected values show the mapping: 0 stays 0, 9 becomes 1 and -99 becomes -2, so the sign
  // is kept.
  EXPECT_EQ(std::vector<double>(logs.begin(), logs.end()),
            (std::vector<double>{0, 1, -2, chart::SignedLog(999)}));
  EXPECT_EQ(cache.Logs(line, 2).data(), logs.data());  // taken once

  // Bounded by the history it is trimmed to: at most twice as many lines.
  std::deque<IPtr<TSLRealBuffer>> history;
  for (int i = 0; i < 3; ++i) history.push_back(Numbered(i + 1));
  // Each Numbered(50) makes a new buffer, so these ten entries belong to no shown line and Trim
  // removes them all.
  for (int i = 0; i < 10; ++i) cache.Logs(Numbered(50), 3);
  for (const auto& shown : history) cache.Logs(shown, 3);
  cache.Trim(history);
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(cache.Logs(history[1], 3)[0], chart::SignedLog(2));
}

}  // namespace
}  // namespace vx
