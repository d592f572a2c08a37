/*
 * Throws the conversion error for malformed GUID text and formats a GUID back into the braced form
 * that Parse reads.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

void ThrowBadGuid(std::string_view text) {
  throw EConvertError(
      Format("'%.*s' is not a valid GUID value", static_cast<int>(text.size()), text.data()));
}

std::string Guid::ToString() const {
  // Writes capital hex digits padded to each field's width; a data1 of 0xAB becomes "000000AB".
  return Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, data4[0],
                data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
}

}  // namespace vx
