#include "dataflow/DataflowStartUp.h"

#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamTypes.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx::dataflow {

void RegisterDataflowTypes() {
  runtime::RegisterSerialClass<TSLRealBuffer>();
  RegisterSLStreamTypes();
}

}  // namespace vx::dataflow
