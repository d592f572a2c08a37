#include "dataflow/ALOWAudioPins.h"

#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"

namespace vx {

void TALOWAudioSourcePin::RememberSent(const IOWNotifyOperation& operation) {
  // A late sink needs the stream's format: another kind of start passed on
  // after the wave start (a converter forwarding its inputs' rate) does not
  // replace it.
  const IOWNotifyOperation waveStart =
      FStartOperation && FStartOperation->IsType<TOWStartWaveOperation>() ? FStartOperation
                                                                          : nullptr;
  TSLOWClockableSourcePin::RememberSent(operation);
  if (waveStart && operation->IsType<TOWStartOperation>() &&
      !operation->IsType<TOWStartWaveOperation>()) {
    FStartOperation = waveStart;
  }
  // A pause after a resume replaces it: a late sink must not take a paused
  // stream for a running one.
  if (operation->IsType<TOWSLResumeOperation>() || operation->IsType<TOWSLPauseOperation>()) {
    FResumeOperation = operation;
  } else if (operation->IsType<TOWStopOperation>()) {
    FResumeOperation = nullptr;
  }
}

void TALOWAudioSourcePin::CollectReplay(std::vector<IOWNotifyOperation>& operations) const {
  TSLOWClockableSourcePin::CollectReplay(operations);
  if (FResumeOperation) operations.push_back(FResumeOperation);
}

}  // namespace vx
