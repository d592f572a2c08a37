/*
 * Guards the two 64-bit times with the container's read and write sections. The copying
 * constructor clones the base container first, then copies the time data.
 */
#include "dataflow/MLSmartMediaBuffer.h"

namespace vx {

TMLSmartMediaBuffer::TMLSmartMediaBuffer(TMLSmartMediaBuffer& other, bool preserve)
    : TSLSmartBuffer(other, preserve) {
  SetTimeData(other);
}

void TMLSmartMediaBuffer::SetTimeData(TMLSmartMediaBuffer& other) {
  // The source's values are read first, each under the source's own read section, so the sections
  // of the two containers are never held at once.
  const bool available = other.GetTimeStampAvailable();
  const std::int64_t begin = other.GetTimeStampBegin();
  const std::int64_t end = other.GetTimeStampEnd();
  EnterWrite();
  FTimeStampAvailable.store(available);
  FTimeStampBegin = begin;
  FTimeStampEnd = end;
  LeaveWrite();
}

std::int64_t TMLSmartMediaBuffer::GetTimeStampBegin() {
  EnterRead();
  const std::int64_t time = FTimeStampBegin;
  LeaveRead();
  return time;
}

void TMLSmartMediaBuffer::SetTimeStampBegin(std::int64_t time) {
  EnterWrite();
  FTimeStampBegin = time;
  LeaveWrite();
}

std::int64_t TMLSmartMediaBuffer::GetTimeStampEnd() {
  EnterRead();
  const std::int64_t time = FTimeStampEnd;
  LeaveRead();
  return time;
}

void TMLSmartMediaBuffer::SetTimeStampEnd(std::int64_t time) {
  EnterWrite();
  FTimeStampEnd = time;
  LeaveWrite();
}

}  // namespace vx
