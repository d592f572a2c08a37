/*
 * Passes each call of the data access object on to the waterfall it holds. Integer buffers and raw
 * arrays are first copied into a new real line through ToLine, so the waterfall only ever receives
 * real lines.
 */
#include "waterfall/SLWaterfallData.h"

#include "waterfall/SLWaterfall.h"

namespace vx {

double TSLWaterfallData::SampleRate() const { return FWaterfall.StoredSampleRate(); }

void TSLWaterfallData::SetSampleRate(double value) { FWaterfall.SetStoredSampleRate(value); }

void TSLWaterfallData::AddData(const IPtr<TSLRealBuffer>& buffer) {
  FWaterfall.AddInputBuffer(buffer);
}

void TSLWaterfallData::AddData(const IPtr<TSLIntegerBuffer>& buffer) {
  // A null integer buffer is ignored; otherwise its values go through the template AddData, which
  // converts each to double.
  if (buffer) AddData(buffer->Read(), buffer->GetSize());
}

void TSLWaterfallData::SetData(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer) {
  FWaterfall.SetLine(index, buffer);
}

void TSLWaterfallData::SetData(std::uint32_t index, const IPtr<TSLIntegerBuffer>& buffer) {
  // A null integer buffer goes on as a null real line, so SetLine receives null rather than an
  // empty line.
  SetData(index, buffer ? ToLine(buffer->Read(), buffer->GetSize()) : nullptr);
}

void TSLWaterfallData::SetData(ISLRealBufferArray& buffers) {
  // Clearing first means the array's buffers become the whole content, queued in array order.
  Clear();
  const std::int32_t count = buffers.GetBufferCount();
  for (std::int32_t i = 0; i < count; ++i) AddData(buffers.GetBuffer(i));
}

std::vector<IPtr<TSLRealBuffer>> TSLWaterfallData::GetData() { return FWaterfall.GetData(); }

std::vector<IPtr<TSLRealBuffer>> TSLWaterfallData::GetDrawData() {
  return FWaterfall.GetDrawData();
}

void TSLWaterfallData::Clear() { FWaterfall.Clear(); }

}  // namespace vx
