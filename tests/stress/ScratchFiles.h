#pragma once
// The WAV files the players of a stress run play, in a scratch folder: the
// tone of the health check (kFileTone, stereo 16-bit at 44100 Hz), files of
// other kinds that real tools write (µ-law, ADPCM, float, 24-bit, a header
// with the placeholder sizes of a file written through a pipe, a short one, a
// cut one, one of bytes that are no WAV file), short ones at the rates a
// player paces its frames for (8000 Hz to 10,240,000 Hz), three copies of
// the tone whose reads are planned to go wrong (PlannedReads.h: failing for a
// while, failing for good, slow; the slow one only when asked for), and
// plain PCM files with
// extreme headers (rates from 1 Hz to 4,294,967,295 Hz, up to 65,535
// channels, at 8 and 16 bits), each written once by the project's test
// writers and kept in memory, so that any file can be cut short, replaced by
// another's bytes or restored while players read it.
//
// Threads: any; the files' bytes are fixed at construction. Two threads that
// write one file at once leave it with some mix of the two, which is one more
// file a player has to cope with.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/WaveFileWriter.h"

namespace vx::stress {

// Bin 6 of a 256-sample frame at 44100 Hz: reads "1033.59 Hz".
inline constexpr double kFileTone = 1033.59375;

class ScratchFiles {
 public:
  // Without `slowFile` there is no slow file: SlowPath() is empty.
  ScratchFiles(const testing_support::ScratchFolder& folder, bool slowFile);

  const std::string& TonePath() const { return tone_; }
  // The copies of the tone whose reads are planned.
  const std::string& FailingForAWhilePath() const { return failingForAWhile_; }
  const std::string& FailingForGoodPath() const { return failingForGood_; }
  const std::string& SlowPath() const { return slow_; }
  // Every file but the extreme ones, and a name in the folder that no file has.
  std::vector<std::string> Names() const;
  // A name of Names().
  const std::string& AnyName(std::mt19937_64& random) const;
  // One of the files with extreme headers.
  const std::string& AnyExtreme(std::mt19937_64& random) const;

  // The tone whole again, in one step (a new file renamed over the old).
  void RestoreTone() const;
  // The copies of the tone whole again, likewise.
  void RestorePlanned() const;
  // A file cut to a random length of what it holds.
  void Truncate(std::mt19937_64& random) const;
  // A file overwritten in place with another file's bytes, or replaced by a
  // new file that holds them.
  void Replace(std::mt19937_64& random) const;
  // A file with its own bytes again.
  void Restore(std::mt19937_64& random) const;
  // The file at `path`, when it is one of them, rewritten in place (the same
  // file, opened for writing and truncated, as `cp other.wav path` does) with
  // the bytes of a file whose header declares another rate or channel count.
  void RewriteInPlace(const std::string& path, std::mt19937_64& random) const;

 private:
  struct File {
    testing_support::Bytes bytes;
    std::uint32_t rate;      // as its header declares it; 0: no usable header
    std::uint16_t channels;  // likewise
  };

  const std::string& AnyFile(std::mt19937_64& random) const;
  void AddExtremes(const testing_support::ScratchFolder& folder);
  void AddRates(const testing_support::ScratchFolder& folder, const std::string& scratch);
  void AddPlanned(const testing_support::ScratchFolder& folder, bool slowFile);

  std::map<std::string, File> files_;  // by path; fixed
  std::vector<std::string> names_;     // the paths but the extreme ones, and the missing one
  std::vector<std::string> extremes_;  // the paths of the extreme ones
  std::string tone_;
  std::string failingForAWhile_;
  std::string failingForGood_;
  std::string slow_;
};

}  // namespace vx::stress
