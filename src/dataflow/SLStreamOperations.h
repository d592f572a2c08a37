#pragma once
// The stream operations the dataflow core adds to the pin library's set: the
// operation that carries one buffer, the stream starts with a sample rate (and
// their kinds for spectrum and intensity lines), pause and resume.

#include "dataflow/SLData.h"
#include "platform/pins/OWOperations.h"

namespace vx {

// One data object; `Samples` is the number of items it carries.
using TOWTypedSuppliedDataOperation = TOWTypedSuppliedOperation<IPtr<ISLData>>;

// One buffer submitted on a signal or audio pin. `Samples` is the buffer's
// item count (values, or frames of all channels for audio) for a sized buffer,
// 1 for a bare data object or nil. The buffer is shared, not copied.
class TOWSuppliedBufferOperation : public TOWTypedSuppliedDataOperation {
 public:
  explicit TOWSuppliedBufferOperation(IPtr<ISLData> buffer);

 private:
  // The count is taken before the reference moves into the operation.
  TOWSuppliedBufferOperation(std::int32_t samples, IPtr<ISLData>&& buffer);
};

// The start of a stream; the rate counts items (samples, frames or lines) per
// second and is also the inherited `Rate`.
class TOWStartSampleRateOperation : public TOWStartRateOperation {
 public:
  explicit TOWStartSampleRateOperation(double sampleRate)
      : TOWStartRateOperation(sampleRate), SampleRate(sampleRate) {}
  const double SampleRate;
};

// The start of a stream of spectrum lines; `SampleRate` is the sample rate of
// the analysed signal.
class TOWStartSpectrumOperation : public TOWStartSampleRateOperation {
 public:
  using TOWStartSampleRateOperation::TOWStartSampleRateOperation;
};

// The start of a stream of intensity lines; the same field.
class TOWStartIntensityOperation : public TOWStartSampleRateOperation {
 public:
  using TOWStartSampleRateOperation::TOWStartSampleRateOperation;
};

// The stream pauses: no buffers follow until a resume.
class TOWSLPauseOperation : public TOWNotifyOperation {};
// The stream resumes after a pause.
class TOWSLResumeOperation : public TOWNotifyOperation {};

}  // namespace vx
