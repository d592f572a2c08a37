#pragma once
// The white-noise generator: every buffer holds uniformly distributed
// pseudo-random values between Low and High (ippsRandUniform_Direct_64f),
// drawn from a 32-bit state that runs on from buffer to buffer and restarts
// from Seed at every stream start, so two runs with one seed give the same
// noise. The values are in the raw integer units the chain uses for samples.
//
// The setters take the component lock that every buffer is made under, so a
// change never lands in the middle of a buffer.

#include <cstdint>

#include "audio/SLCommonGen.h"

namespace vx {

class TSLRandomGen : public TSLCommonRealGen {
 public:
  using TSLCommonRealGen::TSLCommonRealGen;

  double Low() const;
  // A Low above High raises High to it.
  void SetLow(double value);
  double High() const;
  // A High below Low lowers Low to it.
  void SetHigh(double value);
  std::uint32_t Seed() const;
  // The running noise continues from the new seed at once.
  void SetSeed(std::uint32_t value);

  void Publish(runtime::PropertyTable& table) override;

 protected:
  void ResetState() override { FStateSeed = FSeed; }
  void FillBuffer(TSLRealBuffer& buffer, bool& send, bool& stop) override;

 private:
  double FLow = -20000;
  double FHigh = 20000;
  std::uint32_t FSeed = 31192;
  std::uint32_t FStateSeed = 31192;  // the running state, carried between buffers
};

}  // namespace vx
