#pragma once
// Files whose reads go wrong as a failing disk, a pulled USB stick or a hung
// network share make them, for the main window's player of a stress run: the
// form's player class is replaced, for this process, by one that opens every
// file as the player does and, for the paths given a plan here, hands out an
// audio stream whose reads follow it:
//   kFailingForAWhile  a bad spot kTroubleAt into the file: a read that
//                      reaches it gives what precedes it and fails with EIO,
//                      kFailingReads times in each opening; then it reads;
//   kFailingForGood    the same bad spot, failing every time;
//   kSlow              each read waits a random time between
//                      kSlowReadShortest and kSlowReadLongest, then reads.
// The failures fall on a position and are counted, not timed: the player
// meets them when play reaches the spot, however late its reads come. The
// files' bytes are the scratch files' own; only the reads of the audio stream
// change, so the player opens them as it opens any file.
//
// Threads: the plans are fixed before the form is made; any thread reads
// through them (the player's reading thread, whichever it is); the counts are
// atomic. A read still sleeping when the run ends keeps its plan alive.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vx::stress {

class PlannedReads {
 public:
  enum class Plan { kFailingForAWhile, kFailingForGood, kSlow };

  static constexpr std::chrono::milliseconds kTroubleAt{1000};
  static constexpr int kFailingReads = 10;
  static constexpr std::chrono::milliseconds kSlowReadShortest{500};
  static constexpr std::chrono::milliseconds kSlowReadLongest{2000};

  // What the reads of one planned file did, over all its openings.
  struct Counts {
    std::atomic<std::int64_t> reads{0};       // begun
    std::atomic<std::int64_t> failed{0};      // answered EIO
    std::atomic<std::int64_t> recovered{0};   // good reads of the bad spot after failing ones
    std::atomic<std::int32_t> inProgress{0};  // begun and not yet answered
  };

  // The reads of `path` follow `plan`.
  void Add(const std::string& path, Plan plan);
  // Its counts; `path` was added.
  const Counts& Of(const std::string& path) const;

  // From now on the forms made in this process make their player of the
  // class that reads through `plans`.
  static void ReplaceFormPlayer(std::shared_ptr<const PlannedReads> plans);

  struct Entry {
    Plan plan;
    std::unique_ptr<Counts> counts;
  };
  // By path; null when `path` has no plan.
  const Entry* Find(const std::string& path) const;

 private:
  std::map<std::string, Entry> entries_;
};

}  // namespace vx::stress
