#pragma once
// Band-limited rate conversion of one mixer input, by the SoX resampler
// (libsoxr). Each pass hands the converter the input frames the engine takes
// for one output buffer (its count, Round(BufferSize × input rate ÷ output
// rate)) and takes exactly one output buffer back: the ratio is the count's,
// so a converted input is taken at the same pace as without conversion, and
// what reaches the output holds the input's content below the lower of the
// two Nyquist frequencies and nothing else (no images, no aliases).
//
// Delay. The resampler keeps samples back for its filter. An output buffer
// that it cannot fill yet gets silence ahead of the converted samples, with a
// margin that absorbs the small variation of that delay afterwards; from the
// first converted samples on, every pass finds a whole buffer ready. At the
// end of a stream the resampler gives up what it kept back (Drain), over as
// many passes as that takes, so the first and the last samples are heard.
//
// Buffers, in processing order:
//   FInput    the pass's input frames as floats, interleaved
//   FOutput   what the resampler gave this pass
//   FPending  converted frames not yet passed on, from FPendingStart on
//
// Not locked: its owner (an input pin of the mixer) uses it in the passes
// only, under the engine's output lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dataflow/ALAudioBuffer.h"

struct soxr;

namespace vx {

class TALRateConverter {
 public:
  TALRateConverter();
  ~TALRateConverter();
  TALRateConverter(const TALRateConverter&) = delete;
  TALRateConverter& operator=(const TALRateConverter&) = delete;

  // Converts `input` (the `needed` frames one pass takes, of the input's
  // channels, in the target's sample width) into `target`, one output buffer,
  // channels by position: a mono input goes into every channel, input
  // channels beyond the target's are dropped. A change of the count, of the
  // output size or of the channels starts the conversion afresh.
  void Convert(TALAudioBuffer& input, std::uint32_t needed, TALAudioBuffer& target);
  // The input ended after `last` (its last frames, fewer than `needed`; none
  // when null): they are converted with what the resampler kept back, and
  // `target` takes the next output buffer of it, filled up with silence.
  // Answers whether converted frames remain for the next passes.
  bool Drain(TALAudioBuffer* last, std::uint32_t needed, TALAudioBuffer& target);
  // Forgets the stream: the next Convert starts afresh.
  void Reset();
  // Frames given to it are not all passed on yet.
  bool Holds() const { return FResampler != nullptr && (!FEnded || PendingFrames() > 0); }

 private:
  struct Shape {
    std::uint32_t needed = 0;    // input frames per output buffer
    std::uint32_t size = 0;      // output frames per buffer
    std::uint32_t channels = 0;  // channels converted
    std::uint32_t width = 0;     // bytes per sample
    bool operator==(const Shape&) const = default;
  };
  struct SoxrDelete {
    void operator()(soxr* resampler) const;
  };

  static Shape ShapeOf(TALAudioBuffer& input, std::uint32_t needed, TALAudioBuffer& target);
  // A new resampler for `shape`; what is pending stays.
  void StartResampler(const Shape& shape);
  // Converts `frames` frames of `input` into FOutput.
  void Feed(TALAudioBuffer& input, std::uint32_t frames);
  // Takes the rest of the resampler's output (the input has ended) into FOutput.
  void FlushResampler();
  // Appends FOutput to what is pending.
  void AppendOutput();
  // Passes up to one output buffer of pending frames into `target`, silence
  // after them.
  void TakeInto(TALAudioBuffer& target);
  std::size_t PendingFrames() const {
    return FShape.channels == 0 ? 0 : FPending.size() / FShape.channels - FPendingStart;
  }

  std::unique_ptr<soxr, SoxrDelete> FResampler;
  Shape FShape;
  bool FEnded = false;        // the resampler was told the input ended
  std::uint32_t FMargin = 0;  // output frames kept ready beyond a buffer
  std::vector<float> FInput;
  std::vector<float> FOutput;
  std::vector<float> FPending;
  std::size_t FPendingStart = 0;  // frames of FPending already passed on
};

}  // namespace vx
