#pragma once
// The media container: a shared container that also keeps a time stamp of its
// data (whether there is one, a begin and an end time), so that every buffer
// sharing the container sees the same stamp and a copy made for copy-on-write
// carries it along. No component sets the times; they travel with every audio
// buffer. The unit of the times is not fixed.

#include <atomic>
#include <cstdint>

#include "dataflow/SLSmartBuffer.h"

namespace vx {

class TMLSmartMediaBuffer : public TSLSmartBuffer {
 public:
  TMLSmartMediaBuffer() = default;
  // The copying constructor clones use: the base's, then `other`'s time data.
  TMLSmartMediaBuffer(TMLSmartMediaBuffer& other, bool preserve);

  // Copies `other`'s time data, inside this container's section.
  void SetTimeData(TMLSmartMediaBuffer& other);

  // The flag is read and written without the section; the 64-bit times under
  // it, so that no thread sees half a value.
  bool GetTimeStampAvailable() const { return FTimeStampAvailable.load(); }
  void SetTimeStampAvailable(bool available) { FTimeStampAvailable.store(available); }
  std::int64_t GetTimeStampBegin();
  void SetTimeStampBegin(std::int64_t time);
  std::int64_t GetTimeStampEnd();
  void SetTimeStampEnd(std::int64_t time);

 private:
  std::atomic<bool> FTimeStampAvailable{false};
  std::int64_t FTimeStampBegin = 0;
  std::int64_t FTimeStampEnd = 0;
};

}  // namespace vx
