#include "waterfall/SLWaterfallData.h"

#include "waterfall/SLWaterfall.h"

namespace vx {

double TSLWaterfallData::SampleRate() const { return FWaterfall.StoredSampleRate(); }

void TSLWaterfallData::SetSampleRate(double value) { FWaterfall.SetStoredSampleRate(value); }

void TSLWaterfallData::AddData(const IPtr<TSLRealBuffer>& buffer) {
  FWaterfall.AddInputBuffer(buffer);
}

void TSLWaterfallData::AddData(const IPtr<TSLIntegerBuffer>& buffer) {
  if (buffer) AddData(buffer->Read(), buffer->GetSize());
}

void TSLWaterfallData::SetData(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer) {
  FWaterfall.SetLine(index, buffer);
}

void TSLWaterfallData::SetData(std::uint32_t index, const IPtr<TSLIntegerBuffer>& buffer) {
  SetData(index, buffer ? ToLine(buffer->Read(), buffer->GetSize()) : nullptr);
}

void TSLWaterfallData::SetData(ISLRealBufferArray& buffers) {
  Clear();
  const std::int32_t count = buffers.GetBufferCount();
  for (std::int32_t i = 0; i < count; ++i) AddData(buffers.GetBuffer(i));
}

std::vector<IPtr<TSLRealBuffer>> TSLWaterfallData::GetData() { return FWaterfall.GetData(); }

std::vector<IPtr<TSLRealBuffer>> TSLWaterfallData::GetDrawData() {
  return FWaterfall.GetDrawData();
}

void TSLWaterfallData::Clear() { FWaterfall.Clear(); }

IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::uint16_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateWordData(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::int16_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateSmallIntData(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::uint32_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateCardinalData(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::uint64_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateUInt64Data(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::int64_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateInt64Data(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const std::int32_t* values, std::uint32_t size) {
  return TSLRealBuffer::CreateIntegerData(values, size, 1.0);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const float* values, std::uint32_t size) {
  return TSLRealBuffer::CreateSingleData(values, size);
}
IPtr<TSLRealBuffer> TSLWaterfallData::ToLine(const double* values, std::uint32_t size) {
  return TSLRealBuffer::CreateData(values, size);
}

}  // namespace vx
