#include "dataflow/SLStreamOperations.h"

#include "dataflow/SLGenericBuffer.h"

namespace vx {

namespace {

std::int32_t ItemsOf(const IPtr<ISLData>& buffer) {
  auto* sized = dynamic_cast<ISLDataBuffer*>(buffer.Get());
  return sized != nullptr ? static_cast<std::int32_t>(sized->GetSize()) : 1;
}

}  // namespace

TOWSuppliedBufferOperation::TOWSuppliedBufferOperation(IPtr<ISLData> buffer)
    : TOWTypedSuppliedDataOperation(buffer, ItemsOf(buffer)) {}

}  // namespace vx
