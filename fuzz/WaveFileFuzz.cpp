// libFuzzer target over the WAV-file layer, driven as the file player drives
// it: each input is a file; it is opened, its audio stream asked for, and its
// data read frame by frame to the end, as stored for integer PCM and through
// the converter otherwise, once from the start and once from the second
// point where the decoder can start afresh.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/wavefile/AudioConverter.h"
#include "platform/wavefile/AviFile.h"

namespace {

using namespace vx::wavefile;

constexpr std::int32_t kFrames = 1024;  // the player's default frame
constexpr std::uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The input as a file of its own, in memory.
std::string WriteInput(const std::uint8_t* data, std::size_t size) {
  static const int descriptor = ::memfd_create("vx-fuzz.wav", MFD_CLOEXEC);
  if (descriptor < 0 || ::ftruncate(descriptor, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(descriptor);
}

bool IsStoredPcm(std::span<const std::uint8_t> record) {
  const std::uint16_t tag = static_cast<std::uint16_t>(record[0] | record[1] << 8);
  return tag == 1 || (tag == 0xFFFE && record.size() >= 40 &&
                      std::memcmp(record.data() + 24, kPcmSubFormat, 16) == 0);
}

void ReadPcm(IAviStream& stream) {
  const TStreamInfo info = stream.Info();
  std::vector<std::uint8_t> frame(std::size_t{info.dwSampleSize} * kFrames);
  for (std::int64_t position = 0;;) {
    const TStreamRead read =
        stream.Read(position, kFrames, frame.data(), static_cast<std::int32_t>(frame.size()));
    if (read.result != kOk || read.samples == 0) return;
    position += read.samples;
  }
}

void ReadConverted(IAviStream& stream, TPcm16Converter& converter, std::int64_t position) {
  const TStreamInfo info = stream.Info();
  const std::uint16_t channels =
      static_cast<std::uint16_t>(stream.Format()[2] | stream.Format()[3] << 8);
  const auto blocks = static_cast<std::int32_t>(std::max<std::uint64_t>(
      kFrames * 2u * channels / info.dwSampleSize, converter.BlocksPerStep()));
  std::vector<std::uint8_t> source(std::size_t{info.dwSampleSize} *
                                   static_cast<std::size_t>(std::max(blocks, 1)));
  std::vector<std::uint8_t> target;
  for (bool start = true;; start = false) {
    const TStreamRead read =
        stream.Read(position, blocks, source.data(), static_cast<std::int32_t>(source.size()));
    if (read.result != kOk || read.samples == 0) return;
    const std::int32_t bytes = read.bytes;
    position += read.samples;
    const bool last = position >= info.dwLength;
    const std::uint64_t targetBytes =
        converter.TargetBytes(static_cast<std::uint64_t>(bytes), last);
    // Runs that decode to more than 16 MB only cost time and memory here.
    if (targetBytes > (1u << 24)) return;
    target.resize(targetBytes);
    std::uint32_t used = 0;
    if (converter.Convert(std::span(source).first(static_cast<std::size_t>(bytes)), target, start,
                          last, used) != kOk) {
      return;
    }
    if (used > target.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::IPtr<IAviFile> file;
  if (AviFileOpen(WriteInput(data, size), file) != kOk) return 0;
  vx::IPtr<IAviStream> stream;
  if (file->GetStream(TStreamKind::kAudio, 0, stream) != kOk) return 0;
  const std::span<const std::uint8_t> record = stream->Format();
  if (IsStoredPcm(record)) {
    ReadPcm(*stream);
    return 0;
  }
  std::unique_ptr<TPcm16Converter> converter;
  if (TPcm16Converter::Open(record, converter) != kOk) return 0;
  ReadConverted(*stream, *converter, 0);
  ReadConverted(*stream, *converter, static_cast<std::int64_t>(converter->BlocksPerStep()));
  return 0;
}
