#pragma once
// WAV files for tests: a scratch folder, a RIFF writer of our own that can
// also write malformed files, format records, and files written and read back
// by libsndfile (the oracle of the decoded samples).

#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::testing_support {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with its files.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-wav-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` to the file `name` and answers its path.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  std::filesystem::path path_;
};

inline void PutU16(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutTag(Bytes& bytes, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A RIFF WAVE file chunk by chunk; sizes are written as given, so a test can lie.
class RiffWriter {
 public:
  // A chunk whose stored size is its payload's; padded to even.
  RiffWriter& Chunk(const char (&id)[5], const Bytes& payload) {
    return ChunkSized(id, static_cast<std::uint32_t>(payload.size()), payload);
  }
  // A chunk with the stored size `size`, whatever its payload; padded to even.
  RiffWriter& ChunkSized(const char (&id)[5], std::uint32_t size, const Bytes& payload) {
    PutTag(body_, id);
    PutU32(body_, size);
    body_.insert(body_.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) body_.push_back(0);
    return *this;
  }
  // Raw bytes after the chunks.
  RiffWriter& Raw(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // The file; the form size is the body's unless `formSize` is given.
  Bytes File(std::int64_t formSize = -1, const char (&form)[5] = "WAVE") const {
    Bytes file;
    PutTag(file, "RIFF");
    PutU32(file, static_cast<std::uint32_t>(formSize >= 0 ? formSize : 4 + body_.size()));
    PutTag(file, form);
    file.insert(file.end(), body_.begin(), body_.end());
    return file;
  }

 private:
  Bytes body_;
};

// A file of `bytes` bytes or a little more, as a tool that pads with empty
// chunks writes it: the format record, empty "JUNK" chunks (8 bytes each) up to
// `bytes`, then a data chunk of `data`.
inline Bytes ManyChunkFile(const Bytes& record, const Bytes& data, std::size_t bytes) {
  RiffWriter writer;
  writer.Chunk("fmt ", record);
  const std::size_t fixed = 12 + 8 + record.size() + 8 + data.size();
  for (std::size_t size = fixed; size + 8 <= bytes; size += 8) writer.Chunk("JUNK", {});
  return writer.Chunk("data", data).File();
}

struct FormatFields {
  std::uint16_t tag = 1;
  std::uint16_t channels = 2;
  std::uint32_t rate = 44100;
  std::int64_t avgBytes = -1;    // -1: rate × blockAlign
  std::int32_t blockAlign = -1;  // -1: channels × container bytes
  std::uint16_t bits = 16;
};

// The 16 bytes of a plain format record.
inline Bytes PlainRecord(const FormatFields& f) {
  const auto blockAlign = static_cast<std::uint16_t>(
      f.blockAlign >= 0 ? f.blockAlign : f.channels * ((f.bits + 7) / 8));
  Bytes record;
  PutU16(record, f.tag);
  PutU16(record, f.channels);
  PutU32(record, f.rate);
  PutU32(record, static_cast<std::uint32_t>(f.avgBytes >= 0 ? f.avgBytes : f.rate * blockAlign));
  PutU16(record, blockAlign);
  PutU16(record, f.bits);
  return record;
}

inline constexpr std::uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                              0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
inline constexpr std::uint8_t kFloatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The 40 bytes of an extensible record (tag 0xFFFE, cbSize 22).
inline Bytes ExtensibleRecord(FormatFields f, std::uint16_t validBits, std::uint32_t mask,
                              const std::uint8_t (&subFormat)[16] = kPcmGuid) {
  f.tag = 0xFFFE;
  Bytes record = PlainRecord(f);
  PutU16(record, 22);
  PutU16(record, validBits);
  PutU32(record, mask);
  record.insert(record.end(), subFormat, subFormat + 16);
  return record;
}

// Frames of `channels` 16-bit samples: a slow sine per channel with a little
// noise, so every decoder has something to do.
inline std::vector<std::int16_t> TestSignal(int frames, int channels, double amplitude = 12000) {
  std::vector<std::int16_t> samples;
  std::uint32_t noise = 12345;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      noise = noise * 1103515245u + 12345u;
      const double value = amplitude * std::sin(0.01 * (c + 1) * i) + ((noise >> 16) % 200) - 100.0;
      samples.push_back(static_cast<std::int16_t>(value));
    }
  }
  return samples;
}

// Writes `samples` (interleaved) with libsndfile in `format` (SF_FORMAT_WAV | subtype).
inline void WriteWithSndfile(const std::string& path, int format, int channels, int rate,
                             const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
}

// Writes `samples` (interleaved, ±1.0 at full scale) with libsndfile in `format`.
inline void WriteFloatsWithSndfile(const std::string& path, int format, int channels, int rate,
                                   const std::vector<double>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  // Into integer PCM: ±1.0 is full scale, what lies beyond is clipped.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_writef_double(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
}

// A sine of `frequency` Hz at full scale (±1.0) on every channel.
inline std::vector<double> FullScaleTone(int frames, int channels, int rate, double frequency) {
  std::vector<double> samples;
  for (int i = 0; i < frames; ++i) {
    const double value = std::sin(2 * M_PI * frequency * i / rate);
    samples.insert(samples.end(), static_cast<std::size_t>(channels), value);
  }
  return samples;
}

// What libsndfile decodes from the file at `path` as 16-bit samples. Float
// data goes through libsndfile's own conversion to 16-bit PCM (±1.0 at full
// scale, clipped), as it makes when it writes the samples to such a file; it
// rounds down, so it may lie one below a conversion that rounds to nearest.
inline std::vector<std::int16_t> ReadWithSndfile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
  if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE) {
    std::vector<double> values(samples.size());
    const sf_count_t got = sf_readf_double(file, values.data(), info.frames);
    sf_close(file);
    values.resize(static_cast<std::size_t>(got * info.channels));
    const std::string pcmPath = path + ".pcm16.wav";
    WriteFloatsWithSndfile(pcmPath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, info.channels,
                           info.samplerate, values);
    std::vector<std::int16_t> pcm = ReadWithSndfile(pcmPath);
    std::filesystem::remove(pcmPath);
    return pcm;
  }
  const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
  samples.resize(static_cast<std::size_t>(got * info.channels));
  sf_close(file);
  return samples;
}

// The payload of the first chunk `id` of a RIFF file's bytes (read as written by a well-formed
// writer).
inline Bytes ChunkPayload(const Bytes& file, const char (&id)[5]) {
  for (std::size_t at = 12; at + 8 <= file.size();) {
    std::uint32_t size;
    std::memcpy(&size, file.data() + at + 4, 4);
    if (std::memcmp(file.data() + at, id, 4) == 0) {
      return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vx::testing_support
