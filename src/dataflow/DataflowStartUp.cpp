#include "dataflow/DataflowStartUp.h"

#include "dataflow/SLRealBuffer.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx::dataflow {

void RegisterDataflowTypes() {
  runtime::RegisterSerialClass<TSLRealBuffer>();
}

}  // namespace vx::dataflow
