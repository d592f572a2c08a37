/*
 * Publishes the Low, High and Seed properties and fills each buffer with uniform noise between Low
 * and High, carried on by a running state that a seed change resets.
 */
#include "audio/SLRandomGen.h"

#include "platform/runtime/Setters.h"
#include "vectormath/float/GeneratorRows.h"

namespace vx {

void TSLRandomGen::Publish(runtime::PropertyTable& table) {
  TSLCommonRealGen::Publish(table);
  table.Add("Low", this, &TSLRandomGen::Low, &TSLRandomGen::SetLow);
  table.Add("High", this, &TSLRandomGen::High, &TSLRandomGen::SetHigh);
  table.Add("Seed", this, &TSLRandomGen::Seed, &TSLRandomGen::SetSeed);
}

double TSLRandomGen::Low() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FLow;
}

void TSLRandomGen::SetLow(double value) {
  // The follow-up runs inside the same locked setter and reads the new FLow, so the pair never
  // ends with Low above High: Low 30000 with High 20000 leaves both at 30000.
  runtime::Setter(*FLock, FLow, value, [this] {
    if (FLow > FHigh) FHigh = FLow;
  });
}

double TSLRandomGen::High() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FHigh;
}

void TSLRandomGen::SetHigh(double value) {
  runtime::Setter(*FLock, FHigh, value, [this] {
    if (FHigh < FLow) FLow = FHigh;
  });
}

std::uint32_t TSLRandomGen::Seed() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FSeed;
}

void TSLRandomGen::SetSeed(std::uint32_t value) {
  // Copying the seed into the running state makes the next buffer restart the sequence from the
  // new seed.
  runtime::Setter(*FLock, FSeed, value, [this] { FStateSeed = FSeed; });
}

void TSLRandomGen::FillBuffer(TSLRealBuffer& buffer, bool&, bool&) {
  // FStateSeed is passed by address, so the routine advances it and the next buffer continues the
  // same sequence.
  SLBasicDispatcher::ippsRandUniform_Direct_64f(
      buffer.Write(), static_cast<std::int32_t>(buffer.GetSize()), FLow, FHigh, &FStateSeed);
}

}  // namespace vx
