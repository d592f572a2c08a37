/*
 * Supplies the conversion bodies of the integer-to-real and real-to-matrix converters, and
 * registers all seven signal converters with the pin library in one call.
 */
#include "dataflow/SLOWFormatConverters.h"

#include "dataflow/OWListFormatConverters.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLRealMatrixBuffer.h"

namespace vx {

IPtr<ISLData> TSLOWIntToRealFormatConverter::ConvertBuffer(const IPtr<ISLData>& buffer) {
  // CreateUniversal gives an integer view of whatever buffer arrives. The new real buffer is then
  // built from that view's items and count.
  const IPtr<TSLIntegerBuffer> integers = TSLIntegerBuffer::CreateUniversal(buffer);
  return TSLRealBuffer::CreateIntegerData(integers->Read(), integers->GetSize(), 1);
}

IPtr<ISLData> TSLOWRealToRealMatrixFormatConverter::ConvertBuffer(const IPtr<ISLData>& buffer) {
  // Returns the universal view itself, with no copy of the items made here.
  return TSLRealMatrixBuffer::CreateUniversal(buffer);
}

void RegisterSLFormatConverters() {
  OWRegisterTypeConverters<TSLOWIntToBinaryFormatConverter, TSLOWRealToBinaryFormatConverter,
                           TSLOWComplexToBinaryFormatConverter, TSLOWIntToRealFormatConverter,
                           TSLOWRealToRealMatrixFormatConverter,
                           TOWRealListToRealBufferFormatConverter,
                           TOWIntegerListToIntegerBufferFormatConverter>();
}

}  // namespace vx
