/*
 * Builds a folder of test WAV files for the stress run, then picks, damages and restores them
 * while other threads read them. The constructor fills files_, which maps each path to its bytes,
 * rate and channels. Its entries are libsndfile output in several encodings, hand-built headers, a
 * cut copy and a non-wave copy, a series of rates, copies of the tone for the planned-read paths
 * and the extreme headers; it then writes them all to disk. names_ takes each path of files_
 * before the extremes are added, plus one name never written. Truncate, Replace and RewriteInPlace
 * change a random file on disk; the Restore methods rewrite the path's own bytes.
 */
#include "stress/ScratchFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "stress/Random.h"
#include "stress/Tone.h"

namespace vx::stress {

namespace {

using testing_support::Bytes;

// Long enough for a health check to hear it under a sanitizer.
constexpr double kToneSeconds = 30;
// The most data a file with an extreme header holds.
constexpr std::size_t kExtremeBytes = 256 * 1024;

// The bytes of a file libsndfile writes in `format` with the test signal.
Bytes SndfileBytes(const std::string& scratch, int format, int channels, int rate, double seconds) {
  // The signal holds seconds × rate frames; 0.05 s at 44100 Hz gives 2205. The scratch file is
  // removed again, so each call reuses the same path.
  testing_support::WriteWithSndfile(
      scratch, format, channels, rate,
      testing_support::TestSignal(static_cast<int>(seconds * rate), channels));
  Bytes bytes = testing_support::ReadFileBytes(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

// A 16-bit stereo file as a tool writing to a pipe leaves it: the RIFF and
// data sizes are placeholders it could not go back to fill in.
Bytes PipeBytes() {
  Bytes data;
  for (const std::int16_t sample : testing_support::TestSignal(kToneRate * 3, 2)) {
    // Three seconds of stereo signal, each sample stored as 16 bits.
    testing_support::PutU16(data, static_cast<std::uint16_t>(sample));
  }
  // The RIFF size and the data size are both 0xFFFFFFFF, whatever the data holds.
  return testing_support::RiffWriter()
      .Chunk("fmt ", testing_support::PlainRecord({}))
      .ChunkSized("data", 0xFFFFFFFF, data)
      .File(0xFFFFFFFF);
}

// A plain PCM file whose header declares `rate`, `channels` and `bits`, as a
// writer fills it in: the block size is the channels' bytes, cut to its 16
// bits where they do not fit. Its data: whole frames of the test signal, a
// few of them where a frame is large, at most kExtremeBytes.
Bytes ExtremeBytes(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
  // For example, 65535 channels of 16 bits give a 131070-byte frame.
  const std::size_t frameBytes = std::size_t{channels} * (bits / 8u);
  // Frames are half the rate but at least 8, capped by kExtremeBytes, and never fewer than 2. Rate
  // 1 gives 8. At 192000 Hz, 24 channels and 16 bits: min(96000, 262144 / 48 = 5461) gives 5461.
  // 65535 channels at 16 bits give 262144 / 131070 = 2.
  const std::size_t frames = std::max<std::size_t>(
      2, std::min<std::size_t>(std::max<std::size_t>(rate / 2, 8), kExtremeBytes / frameBytes));
  Bytes data;
  data.reserve(frames * frameBytes);
  for (const std::int16_t sample :
       testing_support::TestSignal(static_cast<int>(frames), channels)) {
    if (bits == 8) {  // unsigned, as WAV keeps 8 bits
      // The top 8 bits shifted by 128 into 0..255; -32768 becomes -128 + 128 = 0.
      data.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
    } else {
      testing_support::PutU16(data, static_cast<std::uint16_t>(sample));
    }
  }
  return testing_support::RiffWriter()
      .Chunk("fmt ",
             testing_support::PlainRecord({.channels = channels, .rate = rate, .bits = bits}))
      .Chunk("data", data)
      .File();
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // The temporary stream is closed at the end of this statement; the file is truncated in place,
  // so a reader that has it open sees the new bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Writes a new file and renames it over `path`: a reader that has the old
// one open goes on reading it.
void WriteAndRename(const std::string& path, const Bytes& bytes, const std::string& suffix) {
  const std::string fresh = path + suffix;
  WriteBytes(fresh, bytes);
  // rename replaces whatever file is at path.
  std::filesystem::rename(fresh, path);
}

std::string ThreadSuffix() {
  // The thread's id hash keeps two threads writing the same path at once from sharing a fresh
  // file.
  return ".new" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

}  // namespace

ScratchFiles::ScratchFiles(const testing_support::ScratchFolder& folder, bool slowFile) {
  // A single scratch path serves each SndfileBytes call in turn.
  const std::string scratch = folder.File("writing.wav");
  tone_ = folder.File("tone.wav");
  testing_support::WriteFloatsWithSndfile(tone_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kToneRate,
                                          StereoTone(kFileTone, kToneSeconds));
  // Read back, so files_ holds exactly what libsndfile wrote for the tone.
  files_[tone_] = {testing_support::ReadFileBytes(tone_), kToneRate, 2};
  files_[folder.File("mulaw-8k-mono.wav")] = {
      SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 5), 8000, 1};
  files_[folder.File("ima-adpcm-22k.wav")] = {
      SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050, 5), 22050, 2};
  files_[folder.File("float-48k.wav")] = {
      SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 5), 48000, 2};
  files_[folder.File("pcm24-96k-mono.wav")] = {
      SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 96000, 3), 96000, 1};
  files_[folder.File("short.wav")] = {
      SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.05), 44100, 2};
  files_[folder.File("pipe.wav")] = {PipeBytes(), kToneRate, 2};
  Bytes cut = files_[tone_].bytes;
  // Keeps the header and about a seventh of the tone's bytes.
  cut.resize(cut.size() / 7 + 3);
  files_[folder.File("cut.wav")] = {cut, kToneRate, 2};
  // Bytes 1000 to 5000 of the cut copy, which skip its start; rate and channels of 0 mark it as no
  // wave, and RewriteInPlace leaves it out for that reason.
  files_[folder.File("not-a-wave.wav")] = {Bytes(cut.begin() + 1000, cut.begin() + 5000), 0, 0};
  AddRates(folder, scratch);
  // Must follow the tone's entry, whose bytes AddPlanned copies.
  AddPlanned(folder, slowFile);
  // Taken before AddExtremes, so AnyName never returns an extreme, while AnyFile can.
  for (const auto& [path, file] : files_) names_.push_back(path);
  // This name is in names_ but not in files_, so it is never written.
  names_.push_back(folder.File("missing.wav"));
  AddExtremes(folder);

  // Every entry is written, extremes and planned copies included.
  for (const auto& [path, file] : files_) WriteBytes(path, file.bytes);
}

void ScratchFiles::AddExtremes(const testing_support::ScratchFolder& folder) {
  struct Header {
    std::uint32_t rate;
    std::uint16_t channels;
  };
  // Twelve headers, each written in 8 and 16 bits, make 24 files.
  constexpr Header kHeaders[] = {{1, 1},
                                 {7, 1},
                                 {1000, 1},
                                 {192000, 24},
                                 {2400000, 1},
                                 {10000000, 1},
                                 {2000000000, 1},
                                 {4294967295u, 1},
                                 {kToneRate, 1000},
                                 {kToneRate, 32767},
                                 {kToneRate, 32768},
                                 {kToneRate, 65535}};
  for (const Header header : kHeaders) {
    for (const std::uint16_t bits : {8, 16}) {
      const std::string path =
          folder.File("extreme-" + std::to_string(header.rate) + "hz-" +
                      std::to_string(header.channels) + "ch-" + std::to_string(bits) + "bit.wav");
      // The rate and channels recorded are those the header declares.
      files_[path] = {ExtremeBytes(header.rate, header.channels, bits), header.rate,
                      header.channels};
      extremes_.push_back(path);
    }
  }
}

void ScratchFiles::AddRates(const testing_support::ScratchFolder& folder,
                            const std::string& scratch) {
  struct Rate {
    int rate;
    int channels;
    double seconds;  // a few megabytes at most
  };
  // The last rate for 0.2 s gives 2048000 mono frames, about 4 MB at 16 bits.
  constexpr Rate kRates[] = {{8000, 1, 3},  {22050, 2, 3},  {44100, 1, 3},     {48000, 2, 3},
                             {96000, 2, 2}, {192000, 2, 1}, {10240000, 1, 0.2}};
  for (const Rate rate : kRates) {
    files_[folder.File("rate-" + std::to_string(rate.rate) + "hz.wav")] = {
        SndfileBytes(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate.channels, rate.rate,
                     rate.seconds),
        static_cast<std::uint32_t>(rate.rate), static_cast<std::uint16_t>(rate.channels)};
  }
}

void ScratchFiles::AddPlanned(const testing_support::ScratchFolder& folder, bool slowFile) {
  failingForAWhile_ = folder.File("failing-for-a-while.wav");
  failingForGood_ = folder.File("failing-for-good.wav");
  std::vector<std::string> planned{failingForAWhile_, failingForGood_};
  if (slowFile) {
    slow_ = folder.File("slow.wav");
    planned.push_back(slow_);
  }
  // Copies of the tone's entry, so restoring a planned file rewrites the tone's bytes.
  for (const std::string& path : planned) files_[path] = files_.at(tone_);
}

std::vector<std::string> ScratchFiles::Names() const {
  return names_;
}

const std::string& ScratchFiles::AnyName(std::mt19937_64& random) const {
  // May return the name that is never written.
  return Pick(random, names_);
}

const std::string& ScratchFiles::AnyExtreme(std::mt19937_64& random) const {
  return Pick(random, extremes_);
}

const std::string& ScratchFiles::AnyFile(std::mt19937_64& random) const {
  auto file = files_.begin();
  // advance walks the map one step at a time to a uniform index; the pick covers every written
  // file, extremes and planned copies included.
  std::advance(file, std::uniform_int_distribution<std::size_t>(0, files_.size() - 1)(random));
  return file->first;
}

void ScratchFiles::RestoreTone() const {
  // Rename, not an in-place write, so a reader keeps the file it opened.
  WriteAndRename(tone_, files_.at(tone_).bytes, ThreadSuffix());
}

void ScratchFiles::RestorePlanned() const {
  for (const std::string& path : {failingForAWhile_, failingForGood_, slow_}) {
    // slow_ is only set when AddPlanned got a slow file; otherwise it is skipped.
    if (!path.empty()) WriteAndRename(path, files_.at(path).bytes, ThreadSuffix());
  }
}

void ScratchFiles::Truncate(std::mt19937_64& random) const {
  const std::string& path = AnyFile(random);
  std::error_code error;  // another thread may be renaming a new file over it
  // The error_code overloads report instead of throwing; if the size cannot be read, nothing
  // changes.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return;
  // The new size is uniform over 0 to size inclusive, so the file may be emptied or left as it
  // was; an error here is ignored.
  std::filesystem::resize_file(path, std::uniform_int_distribution<std::uintmax_t>(0, size)(random),
                               error);
}

void ScratchFiles::Replace(std::mt19937_64& random) const {
  const std::string& path = AnyFile(random);
  // The other file may be the same path, in which case its own bytes go back.
  const Bytes& other = files_.at(AnyFile(random)).bytes;
  // Half the writes are in place, so open readers see the change; half use rename, so open readers
  // keep the old bytes.
  if (std::bernoulli_distribution(0.5)(random)) {
    WriteBytes(path, other);
  } else {
    WriteAndRename(path, other, ThreadSuffix());
  }
}

void ScratchFiles::Restore(std::mt19937_64& random) const {
  const std::string& path = AnyFile(random);
  WriteAndRename(path, files_.at(path).bytes, ThreadSuffix());
}

void ScratchFiles::RewriteInPlace(const std::string& path, std::mt19937_64& random) const {
  const auto own = files_.find(path);
  if (own == files_.end()) return;  // the missing name stays missing
  std::vector<const File*> others;
  for (const auto& [otherPath, other] : files_) {
    // Only waves of another rate or channel count, and never the non-wave one, so a reader meets a
    // format change under it.
    if (other.rate != 0 &&
        (other.rate != own->second.rate || other.channels != own->second.channels)) {
      others.push_back(&other);
    }
  }
  // Written in place, so a reader with the file open reads the other format.
  WriteBytes(path, Pick(random, others)->bytes);
}

}  // namespace vx::stress
