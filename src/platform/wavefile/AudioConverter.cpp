#include "platform/wavefile/AudioConverter.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/wavefile/LittleEndian.h"
#include "platform/wavefile/RiffFile.h"
#include "platform/wavefile/StoredFormat.h"

namespace vx::wavefile {

namespace {

constexpr std::size_t kChannelsOffset = 2;
constexpr std::size_t kBlockAlignOffset = 12;
constexpr std::uint32_t kTargetSampleBytes = 2;
// The size a running stream's made-up file declares for its data: the
// decoder reads as far as it is given blocks. It counts its frames in 32 bits,
// so the data declared holds fewer than 2^30; a longer stream goes on with a
// new decoder.
constexpr std::uint64_t kStreamDataLimit = 0x7FF00000;
constexpr std::uint64_t kStreamFrameLimit = 0x3FFFFFFF;
// The largest decoder block taken, the most frames one may decode to, and the
// longest run of stored blocks that both block sizes divide.
constexpr std::uint32_t kMaxDecoderBytes = 1u << 20;
constexpr std::uint64_t kMaxStepBytes = 1u << 20;
constexpr sf_count_t kMaxDecoderFrames = 0xFFFF;
// Float data at full scale (±1.0) is ±2^15, as libsndfile scales it.
constexpr double kFloatFullScale = 32768.0;

// A WAV file in memory: a header made up around the format record, then the
// data blocks appended so far. Only the data not yet read is kept.
class TMemoryWaveFile {
 public:
  TMemoryWaveFile(std::span<const std::uint8_t> record, std::uint64_t dataBytes)
      : dataBytes_(dataBytes) {
    const std::size_t paddedRecord = record.size() + (record.size() & 1u);
    header_.assign(12 + 8 + paddedRecord + 8, 0);
    std::uint8_t* at = header_.data();
    StoreU32(at, FourCC("RIFF"));
    StoreU32(at + 4, static_cast<std::uint32_t>(header_.size() - 8 + dataBytes));
    StoreU32(at + 8, FourCC("WAVE"));
    StoreU32(at + 12, FourCC("fmt "));
    StoreU32(at + 16, static_cast<std::uint32_t>(record.size()));
    std::memcpy(at + 20, record.data(), record.size());
    at += 20 + paddedRecord;
    StoreU32(at, FourCC("data"));
    StoreU32(at + 4, static_cast<std::uint32_t>(dataBytes));
  }

  void Append(std::span<const std::uint8_t> bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
  }

  // The bytes of the last read that started at the beginning of the data:
  // what the decoder reads to decode its first frame.
  sf_count_t FirstBlockRead() const { return firstBlockRead_; }

  // Forgets the data before the read position.
  void DropRead() {
    const std::int64_t read = position_ - static_cast<std::int64_t>(header_.size() + dataBase_);
    if (read <= 0) return;
    const auto drop = std::min(static_cast<std::size_t>(read), data_.size());
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(drop));
    dataBase_ += drop;
  }

  static SF_VIRTUAL_IO& Callbacks() {
    static SF_VIRTUAL_IO callbacks{
        [](void* file) { return Self(file).Length(); },
        [](sf_count_t offset, int whence, void* file) { return Self(file).Seek(offset, whence); },
        [](void* target, sf_count_t count, void* file) { return Self(file).Read(target, count); },
        [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
        [](void* file) -> sf_count_t { return Self(file).position_; },
    };
    return callbacks;
  }

 private:
  static TMemoryWaveFile& Self(void* file) { return *static_cast<TMemoryWaveFile*>(file); }

  sf_count_t Length() const { return static_cast<sf_count_t>(header_.size() + dataBytes_); }

  sf_count_t Seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? Length() : 0;
    if (offset < -base) return -1;
    position_ = base + offset;
    return position_;
  }

  // Copies from the header and the data held; nothing beyond them.
  sf_count_t Read(void* target, sf_count_t count) {
    if (position_ == static_cast<sf_count_t>(header_.size())) firstBlockRead_ = count;
    auto* next = static_cast<std::uint8_t*>(target);
    sf_count_t done = 0;
    while (done < count) {
      const auto position = static_cast<std::uint64_t>(position_);
      const std::uint8_t* source;
      std::uint64_t available;
      if (position < header_.size()) {
        source = header_.data() + position;
        available = header_.size() - position;
      } else {
        const std::uint64_t offset = position - header_.size();
        if (offset < dataBase_ || offset >= dataBase_ + data_.size()) break;
        source = data_.data() + (offset - dataBase_);
        available = dataBase_ + data_.size() - offset;
      }
      const auto n = static_cast<sf_count_t>(std::min<std::uint64_t>(available, count - done));
      std::memcpy(next + done, source, static_cast<std::size_t>(n));
      done += n;
      position_ += n;
    }
    return done;
  }

  std::vector<std::uint8_t> header_;
  const std::uint64_t dataBytes_;   // what the header declares
  std::vector<std::uint8_t> data_;  // the data from offset dataBase_ on
  std::uint64_t dataBase_ = 0;
  sf_count_t position_ = 0;
  sf_count_t firstBlockRead_ = 0;
};

}  // namespace

// libsndfile reading a made-up file; opened once the file holds a whole block
// of the decoder's own, which the block decoders read when they open.
class TPcm16Converter::Decoder {
 public:
  Decoder(std::span<const std::uint8_t> record, std::uint64_t dataBytes)
      : file_(record, dataBytes), dataBytes_(dataBytes) {}
  ~Decoder() {
    if (sndfile_ != nullptr) sf_close(sndfile_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Appends `bytes` to the file; false when that would pass the data it declares.
  bool Feed(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > dataBytes_ - fed_) return false;
    file_.Append(bytes);
    fed_ += bytes.size();
    return true;
  }
  std::uint64_t Fed() const { return fed_; }
  std::uint64_t Decoded() const { return decoded_; }
  const TMemoryWaveFile& File() const { return file_; }

  // Opens the decoder on what the file holds; false when it refuses.
  bool Open() {
    if (sndfile_ != nullptr) return true;
    sndfile_ = sf_open_virtual(&TMemoryWaveFile::Callbacks(), SFM_READ, &info_, &file_);
    if (sndfile_ == nullptr) return false;
    sf_command(sndfile_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const int subtype = info_.format & SF_FORMAT_SUBMASK;
    isFloat_ = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    return true;
  }
  const SF_INFO& Info() const { return info_; }

  // Decodes up to `frames` frames into `target`; answers how many. Forgets
  // the data that the decoder has read.
  sf_count_t ReadFrames(std::int16_t* target, sf_count_t frames) {
    sf_count_t got;
    if (isFloat_) {
      // Read as the decoder's floats, which are ±1.0 at full scale; its own
      // reading into 16 bits would take them as ±1.
      floats_.resize(static_cast<std::size_t>(frames * info_.channels));
      got = sf_readf_double(sndfile_, floats_.data(), frames);
      for (std::size_t i = 0;
           i < static_cast<std::size_t>(std::max<sf_count_t>(got, 0) * info_.channels); ++i) {
        target[i] = RoundToInt<std::int16_t>(floats_[i] * kFloatFullScale);
      }
    } else {
      got = sf_readf_short(sndfile_, target, frames);
    }
    got = std::max<sf_count_t>(got, 0);
    decoded_ += static_cast<std::uint64_t>(got);
    file_.DropRead();
    return got;
  }

 private:
  TMemoryWaveFile file_;
  const std::uint64_t dataBytes_;
  std::uint64_t fed_ = 0;
  std::uint64_t decoded_ = 0;  // frames
  SF_INFO info_{};
  SNDFILE* sndfile_ = nullptr;
  bool isFloat_ = false;
  std::vector<double> floats_;
};

TPcm16Converter::TPcm16Converter(std::span<const std::uint8_t> sourceFormat, std::uint16_t channels,
                                 std::uint16_t blockAlign, std::uint32_t decoderBytes,
                                 std::uint32_t decoderFrames)
    : record_(sourceFormat.begin(), sourceFormat.end()),
      channels_(channels),
      blockAlign_(blockAlign),
      decoderBytes_(decoderBytes),
      decoderFrames_(decoderFrames),
      stepBytes_(std::lcm(std::uint64_t{blockAlign}, std::uint64_t{decoderBytes})) {}

TPcm16Converter::~TPcm16Converter() = default;

TResult TPcm16Converter::Open(std::span<const std::uint8_t> sourceFormat,
                              std::unique_ptr<TPcm16Converter>& converter) {
  converter.reset();
  if (sourceFormat.size() < kPlainRecordBytes) return kErrBadFormat;
  const std::uint16_t channels = LoadU16(sourceFormat.data() + kChannelsOffset);
  const std::uint16_t blockAlign = LoadU16(sourceFormat.data() + kBlockAlignOffset);
  if (channels == 0 || blockAlign == 0) return kErrBadFormat;
  // A made-up file of `bytes` silent bytes of data, opened; null when the decoder refuses it.
  const auto probe = [&](std::uint64_t bytes) {
    auto decoder = std::make_unique<Decoder>(sourceFormat, bytes);
    if (!decoder->Feed(std::vector<std::uint8_t>(bytes, 0)) || !decoder->Open()) decoder.reset();
    return decoder;
  };
  // Whether the decoder takes the format, and how it reads: the bytes it
  // reads for its first frame are one block of its own (an even data size,
  // which the decoder wants).
  const auto first = probe(2u * blockAlign);
  if (!first || first->Info().channels != channels) return kErrUnsupported;
  std::vector<std::int16_t> frame(channels);
  if (first->ReadFrames(frame.data(), 1) != 1) return kErrUnsupported;
  const sf_count_t blockBytes = first->File().FirstBlockRead();
  if (blockBytes < 1 || blockBytes > kMaxDecoderBytes) return kErrUnsupported;
  // The frames of that block, as libsndfile counts them for two of them.
  const auto two = probe(2u * static_cast<std::uint64_t>(blockBytes));
  if (!two || two->Info().frames < 2 || two->Info().frames % 2 != 0 ||
      two->Info().frames > 2 * kMaxDecoderFrames) {
    return kErrUnsupported;
  }
  if (std::lcm(std::uint64_t{blockAlign}, static_cast<std::uint64_t>(blockBytes)) > kMaxStepBytes) {
    return kErrUnsupported;
  }
  converter.reset(new TPcm16Converter(sourceFormat, channels, blockAlign,
                                      static_cast<std::uint32_t>(blockBytes),
                                      static_cast<std::uint32_t>(two->Info().frames / 2)));
  return kOk;
}

std::uint64_t TPcm16Converter::TargetBytes(std::uint64_t sourceBytes, bool last) const {
  const std::uint64_t handed = last ? sourceBytes : sourceBytes / blockAlign_ * blockAlign_;
  // With the bytes of a decoder block that waited from the call before.
  const std::uint64_t blocks = (handed + decoderBytes_ - 1) / decoderBytes_;
  return blocks * decoderFrames_ * channels_ * kTargetSampleBytes;
}

TResult TPcm16Converter::Convert(std::span<const std::uint8_t> source,
                                 std::span<std::uint8_t> target, bool start, bool last,
                                 std::uint32_t& targetUsed) {
  targetUsed = 0;
  if (TargetBytes(source.size(), last) > target.size()) return kErrBadParam;
  const std::size_t handed = last ? source.size() : source.size() / blockAlign_ * blockAlign_;
  if (handed == 0) return kOk;
  const std::span<const std::uint8_t> blocks = source.first(handed);
  if (start || !decoder_ || !decoder_->Feed(blocks)) {
    const std::uint64_t declared =
        std::min(kStreamDataLimit / decoderBytes_, kStreamFrameLimit / decoderFrames_) *
        decoderBytes_;
    decoder_ = std::make_unique<Decoder>(record_, declared);
    if (!decoder_->Feed(blocks)) {
      decoder_.reset();
      return kErrBadParam;  // more blocks at once than one decoder takes
    }
  }
  // Only whole decoder blocks: a decoder that reads past what it holds loses its place.
  if (decoder_->Fed() < decoderBytes_) return kOk;
  if (!decoder_->Open() || decoder_->Info().channels != channels_) {
    decoder_.reset();
    return kErrUnsupported;
  }
  // What a decoder gave short of before is not asked for again beyond the target.
  const std::uint64_t frames = std::min<std::uint64_t>(
      decoder_->Fed() / decoderBytes_ * decoderFrames_ - decoder_->Decoded(),
      target.size() / (std::uint64_t{channels_} * kTargetSampleBytes));
  const sf_count_t got = decoder_->ReadFrames(reinterpret_cast<std::int16_t*>(target.data()),
                                              static_cast<sf_count_t>(frames));
  targetUsed = static_cast<std::uint32_t>(got * channels_ * kTargetSampleBytes);
  return kOk;
}

}  // namespace vx::wavefile
