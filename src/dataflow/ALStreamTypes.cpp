/*
 * Registers the audio stream type, binds it to the signal streams' dispatch callback, then
 * registers its three format converters.
 */
#include "dataflow/ALStreamTypes.h"

#include "dataflow/ALOWAudioFormatConverters.h"
#include "platform/pins/OWStreamRegistry.h"

namespace vx {

void RegisterALStreamTypes() {
  OWRegisterStream(IOWALAudioStream);
  OWRegisterStreamDispatcher(IOWALAudioStream, SLStreamTypeDispatch);
  OWRegisterTypeConverters<TOWAudioToIntFormatConverter, TOWAudioToRealFormatConverter,
                           TOWAudioToBinaryFormatConverter>();
}

}  // namespace vx
