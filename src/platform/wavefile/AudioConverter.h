#pragma once
// Conversion of stored audio data that is not integer PCM (ADPCM, G.721,
// µ-law, A-law, GSM 6.10, float, …) to interleaved 16-bit PCM of the same
// channels and rate, block by block as a file is read. libsndfile decodes: it
// reads a WAV file made up in memory from the stored format record and the
// blocks handed to Convert, so its decoder keeps its state from one call to
// the next until a new stream starts.
//
// A decoder may read in blocks of its own that differ from the stored block
// align (G.721 reads 60-byte blocks from files that store 64). How it reads is
// learnt from libsndfile when the converter opens, and each call decodes the
// frames of the decoder blocks held whole by what it has been handed; the
// bytes of a decoder block not yet whole wait for the next call.
//
// Float data is scaled as libsndfile scales it to 16 bits: ±1.0 is full
// scale, and samples beyond it are clipped.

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

  // Where a stream can start afresh with the decoder's blocks whole: every
  // BlocksPerStep() source blocks, which decode to SamplesPerStep() frames.
  std::uint64_t BlocksPerStep() const { return stepBytes_ / blockAlign_; }
  std::uint64_t SamplesPerStep() const { return stepBytes_ / decoderBytes_ * decoderFrames_; }
  // At most the bytes that one call decodes from `sourceBytes` source bytes
  // (with `last`, a rest shorter than a block included).
  std::uint64_t TargetBytes(std::uint64_t sourceBytes, bool last = false) const;
  // Hands the whole source blocks of `source` to the decoder (a rest shorter
  // than a block is left alone, unless `last` says that it ends the stream)
  // and decodes into `target` what the decoder's blocks so far hold whole;
  // answers the target bytes used. With `start` a new stream begins: the
  // decoder forgets what came before. kErrBadParam when `target` cannot hold
  // TargetBytes; kErrUnsupported when the decoder refuses the data.
  TResult Convert(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, bool start,
                  bool last, std::uint32_t& targetUsed);

 private:
  class Decoder;

  TPcm16Converter(std::span<const std::uint8_t> sourceFormat, std::uint16_t channels,
                  std::uint16_t blockAlign, std::uint32_t decoderBytes,
                  std::uint32_t decoderFrames);

  const std::vector<std::uint8_t> record_;
  const std::uint16_t channels_;
  const std::uint16_t blockAlign_;
  const std::uint32_t decoderBytes_;   // bytes the decoder reads per block of its own
  const std::uint32_t decoderFrames_;  // frames such a block decodes to
  const std::uint64_t stepBytes_;      // the least common multiple of both block sizes
  std::unique_ptr<Decoder> decoder_;   // the running stream's; none before the first block
};

}  // namespace vx::wavefile
