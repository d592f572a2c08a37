#include "dataflow/SLStreamOperations.h"

#include "dataflow/SLGenericBuffer.h"
#include "platform/rtl/CachedCast.h"

namespace vx {

namespace {

std::int32_t ItemsOf(const IPtr<ISLData>& buffer) {
  if (!buffer) return 1;
  // Every buffer sent asks this: the cached cast spares a search of the class tree.
  auto* sized = CachedDynamicCast<ISLDataBuffer>(buffer.Get());
  return sized != nullptr ? static_cast<std::int32_t>(sized->GetSize()) : 1;
}

}  // namespace

TOWSuppliedBufferOperation::TOWSuppliedBufferOperation(IPtr<ISLData> buffer)
    : TOWSuppliedBufferOperation(ItemsOf(buffer), std::move(buffer)) {}

TOWSuppliedBufferOperation::TOWSuppliedBufferOperation(std::int32_t samples, IPtr<ISLData>&& buffer)
    : TOWTypedSuppliedDataOperation(std::move(buffer), samples) {}

}  // namespace vx
