#pragma once
// Conversion of stored audio data that is not integer PCM (ADPCM, µ-law,
// A-law, GSM 6.10, float, …) to interleaved 16-bit PCM of the same channels
// and rate, block by block as a file is read. libsndfile decodes: it reads a
// WAV file made up in memory from the stored format record and the blocks
// handed to Convert, so its decoder keeps its state from one call to the next
// until a new stream starts. Float samples beyond full scale are clipped.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/wavefile/WaveFileResults.h"

namespace vx::wavefile {

class TPcm16Converter {
 public:
  // A converter for data stored in `sourceFormat` (a format record as a WAV
  // file stores it: 18 bytes and cbSize more). kErrBadFormat for a record
  // that is too short or has no channels or block align; kErrUnsupported
  // when the decoder does not take the format.
  static TResult Open(std::span<const std::uint8_t> sourceFormat,
                      std::unique_ptr<TPcm16Converter>& converter);
  ~TPcm16Converter();
  TPcm16Converter(const TPcm16Converter&) = delete;
  TPcm16Converter& operator=(const TPcm16Converter&) = delete;

  // Frames in one source block.
  std::uint32_t SamplesPerBlock() const { return samplesPerBlock_; }
  // The bytes that the whole source blocks of `sourceBytes` bytes decode to.
  std::uint64_t TargetBytes(std::uint64_t sourceBytes) const;
  // Decodes the whole source blocks of `source` into `target` (a rest
  // shorter than a block is left alone) and answers the target bytes used.
  // With `start` a new stream begins: the decoder forgets what came before.
  // kErrBadParam when `target` cannot hold what the blocks decode to;
  // kErrUnsupported when the decoder refuses the data.
  TResult Convert(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, bool start,
                  std::uint32_t& targetUsed);

 private:
  class Decoder;

  TPcm16Converter(std::span<const std::uint8_t> sourceFormat, std::uint16_t channels,
                  std::uint16_t blockAlign, std::uint32_t samplesPerBlock);

  const std::vector<std::uint8_t> record_;
  const std::uint16_t channels_;
  const std::uint16_t blockAlign_;
  const std::uint32_t samplesPerBlock_;
  std::unique_ptr<Decoder> decoder_;  // the running stream's; none before the first block
};

}  // namespace vx::wavefile
