/*
 * Forwards each time-stamp call to the container that the buffer holds at that moment. Container()
 * is looked up anew on every call, so after a move to private storage the stamp follows the
 * buffer's new container.
 */
#include "dataflow/MLMediaBuffer.h"

namespace vx {

TMLSmartMediaBuffer& TMLTimeStamp::Container() {
  return FIntBuffer->MediaContainer();
}

bool TMLTimeStamp::Available() {
  return Container().GetTimeStampAvailable();
}

void TMLTimeStamp::SetAvailable(bool available) {
  Container().SetTimeStampAvailable(available);
}

std::int64_t TMLTimeStamp::BeginTime() {
  return Container().GetTimeStampBegin();
}

void TMLTimeStamp::SetBeginTime(std::int64_t time) {
  Container().SetTimeStampBegin(time);
}

std::int64_t TMLTimeStamp::EndTime() {
  return Container().GetTimeStampEnd();
}

void TMLTimeStamp::SetEndTime(std::int64_t time) {
  Container().SetTimeStampEnd(time);
}

}  // namespace vx
