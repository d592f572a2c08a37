#pragma once
// The audio container: a media container over one 32-byte aligned heap block
// that starts with the 40-byte format header, followed by the samples. A clone
// made for a plain write keeps the header but not the samples, so a buffer
// that moves to fresh storage keeps its format.

#include <cstdint>

#include "dataflow/MLSmartMediaBuffer.h"

namespace vx {

class TALSmartAudioBuffer : public TMLSmartMediaBuffer {
 public:
  // A block of `size` bytes, not cleared. EOutOfMemory when it cannot be had.
  explicit TALSmartAudioBuffer(std::uint32_t size);
  // A block of `size` bytes holding a copy of `data` (when given).
  TALSmartAudioBuffer(const void* data, std::uint32_t size);
  // A block of `other`'s size holding all its bytes when `preserve`, else only
  // its header; its time data is copied.
  TALSmartAudioBuffer(TALSmartAudioBuffer& other, bool preserve);

  std::uint32_t AllocatedSize() const { return FSize; }
  void* GetRawData() const { return FDataPtr; }
  void* GetData() override { return FDataPtr; }
  std::uint32_t GetSize() override { return FSize; }
  // Copies min(own size, other's size) bytes from the start of `other`'s
  // block, the header included.
  void CopyFrom(TSLSmartBuffer& other);
  TSLSmartBuffer* Clone(bool preserve) override;

 protected:
  ~TALSmartAudioBuffer() override;

 private:
  void* FDataPtr;
  std::uint32_t FSize;
};

}  // namespace vx
