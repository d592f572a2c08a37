/*
 * Implements the real buffer's factories. Each allocates a buffer of the requested count and then
 * fills it. Most fill it with a loop that converts each item and divides it by the divider. For
 * 16- and 32-bit signed integers with a divider of 1, and for floats, one vector conversion entry
 * fills it instead. CreateValue fills the buffer through SetValue, and CreateBufferArray only
 * sizes it.
 */
#include "dataflow/SLRealBuffer.h"

#include "dataflow/SLRealBufferArray.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/integer/ConversionRows.h"

namespace vx {

namespace {

// Item i = data[i] / divider, or data[i] for a divider of exactly 1.
template <class Value>
IPtr<TSLRealBuffer> DividedItems(const Value* data, std::uint32_t count, double divider) {
  // A zero divider is rejected only when there is something to divide; a zero count with divider 0
  // gives an empty buffer.
  if (divider == 0 && count > 0) throw EZeroDivide();
  IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(count);
  // With null data the buffer is returned unfilled.
  if (data == nullptr) return buffer;
  double* items = buffer->Write();
  for (std::uint32_t i = 0; i < count; ++i) {
    const double value = static_cast<double>(data[i]);
    // Exactly 1 skips the division; with divider 255, byte 51 becomes 0.2.
    items[i] = divider == 1 ? value : value / divider;
  }
  return buffer;
}

// The items converted by `entry` (source, destination, count, further arguments).
template <class Value, class Entry, class... Extra>
IPtr<TSLRealBuffer> ConvertedItems(const Value* data, std::uint32_t count, const Entry& entry,
                                   Extra... extra) {
  IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(count);
  // The count reaches the entry as a signed 32-bit value, followed by any extra arguments, such as
  // the trailing 0 passed by CreateSmallIntData.
  entry(data, buffer->Write(), static_cast<std::int32_t>(count), extra...);
  return buffer;
}

}  // namespace

IPtr<TSLRealBuffer> TSLRealBuffer::CreateValue(double value, std::uint32_t count) {
  IPtr<TSLRealBuffer> buffer = CreateSize(count);
  buffer->SetValue(value);
  return buffer;
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateByteData(const std::uint8_t* data, std::uint32_t count,
                                                  double divider) {
  return DividedItems(data, count, divider);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateWordData(const std::uint16_t* data, std::uint32_t count,
                                                  double divider) {
  return DividedItems(data, count, divider);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateSmallIntData(const std::int16_t* data, std::uint32_t count,
                                                      double divider) {
  // Only an unscaled conversion uses the vector entry; any other divider, including 0, goes
  // through DividedItems and its zero check.
  if (divider != 1) return DividedItems(data, count, divider);
  return ConvertedItems(data, count, SLBasicDispatcher::ippsConvert_16s64f_Sfs, 0);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateCardinalData(const std::uint32_t* data,
                                                      std::uint32_t count, double divider) {
  return DividedItems(data, count, divider);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateIntegerData(const std::int32_t* data, std::uint32_t count,
                                                     double divider) {
  if (divider != 1) return DividedItems(data, count, divider);
  return ConvertedItems(data, count, SLBasicDispatcher::ippsConvert_32s64f);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateInt64Data(const std::int64_t* data, std::uint32_t count,
                                                   double divider) {
  return DividedItems(data, count, divider);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateUInt64Data(const std::uint64_t* data, std::uint32_t count,
                                                    double divider) {
  return DividedItems(data, count, divider);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateSingleData(const float* data, std::uint32_t count) {
  return ConvertedItems(data, count, SLBasicDispatcher::ippsConvert_32f64f);
}

IPtr<TSLRealBuffer> TSLRealBuffer::CreateBufferArray(ISLRealBufferArray& other) {
  // ArrayItemCount derives the size from the array's buffer count and buffer length.
  return CreateSize(ArrayItemCount(other.GetBufferCount(), other.GetBufferLength()));
}

}  // namespace vx
