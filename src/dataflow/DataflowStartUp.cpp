/*
 * Registers the core's serial buffer classes, stream types and format converters in two steps, one
 * for the signal buffers and one for audio. Each step registers its classes before its stream
 * types.
 */
#include "dataflow/DataflowStartUp.h"

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALStreamTypes.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLComplexBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLOWFormatConverters.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLRealBufferList.h"
#include "dataflow/SLRealMatrixBuffer.h"
#include "dataflow/SLStreamTypes.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx::dataflow {

void RegisterDataflowTypes() {
  // Each class registered here is one that stored documents can recreate.
  runtime::RegisterSerialClass<TSLBlockBuffer>();
  runtime::RegisterSerialClass<TSLRealBuffer>();
  runtime::RegisterSerialClass<TSLComplexBuffer>();
  runtime::RegisterSerialClass<TSLIntegerBuffer>();
  runtime::RegisterSerialClass<TSLRealMatrixBuffer>();
  runtime::RegisterSerialClass<TSLRealBufferList>();
  RegisterSLStreamTypes();
  RegisterSLFormatConverters();
}

void RegisterAudioTypes() {
  runtime::RegisterSerialClass<TALAudioBuffer>();
  RegisterALStreamTypes();
}

}  // namespace vx::dataflow
