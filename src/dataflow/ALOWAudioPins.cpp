#include "dataflow/ALOWAudioPins.h"

#include "dataflow/SLStreamOperations.h"

namespace vx {

void TALOWAudioSourcePin::RememberSent(const IOWNotifyOperation& operation) {
  TSLOWClockableSourcePin::RememberSent(operation);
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
