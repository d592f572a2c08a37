#pragma once
// The pin library's own operations. Every field is set by the constructor; only
// the pump request's fields are written by its receivers (pump election: a sink
// that wants to drive the chain writes itself into the request while handling
// it, and the source reads the request back when its Notify returns).

#include <cstdint>
#include <utility>

#include "platform/pins/OWNotifyOperation.h"

namespace vx {

// Any stream start; the base of the starts.
class TOWStartOperation : public TOWNotifyOperation {};

class TOWStartRateOperation : public TOWStartOperation {
 public:
  explicit TOWStartRateOperation(double rate) : Rate(rate) {}
  const double Rate;
};

// The stream stops.
class TOWStopOperation : public TOWNotifyOperation {};
// The stream stops because its input ended (the end of a file).
class TOWEndStopOperation : public TOWStopOperation {};
// An input ended; the stream goes on.
class TOWFileEndNoStopOperation : public TOWNotifyOperation {};

// The base of the operations that carry data: `Samples` items.
class TOWClockOperation : public TOWNotifyOperation {
 public:
  explicit TOWClockOperation(std::int32_t samples) : Samples(samples) {}
  const std::int32_t Samples;
};

class TOWSuppliedOperation : public TOWClockOperation {
 public:
  using TOWClockOperation::TOWClockOperation;
};

// One value of type T carrying `samples` items (a plain value: 1).
template <class T>
class TOWTypedSuppliedOperation : public TOWSuppliedOperation {
 public:
  explicit TOWTypedSuppliedOperation(T value, std::int32_t samples = 1)
      : TOWSuppliedOperation(samples), Value(std::move(value)) {}
  const T Value;
};

// The range of the values that follow on a stream.
template <class T>
class TOWTypedSuppliedRangeOperation : public TOWSuppliedOperation {
 public:
  TOWTypedSuppliedRangeOperation(T min, T max) : TOWSuppliedOperation(1), Min(min), Max(max) {}
  const T Min;
  const T Max;
};

// The kind of driver a pump request names.
enum class TOWPumpType { ptNone, ptSlave, ptMaster, ptHardware };

// A pump is named by the identity of the object that drives (a component);
// pumps are only compared, never called through.
using TOWPump = const void*;

class TOWPumpRequestOperation : public TOWNotifyOperation {
 public:
  // CreateEx; without arguments the empty request (no pump, ptNone, priority 0, rate 0).
  explicit TOWPumpRequestOperation(TOWPump pump = nullptr,
                                   TOWPumpType pumpType = TOWPumpType::ptNone,
                                   std::uint32_t pumpPriority = 0, double desiredRate = 0)
      : Pump(pump), PumpType(pumpType), PumpPriority(pumpPriority), DesiredRate(desiredRate) {}
  TOWPump Pump;
  TOWPumpType PumpType;
  std::uint32_t PumpPriority;
  double DesiredRate;
};

// The elected pump asks upstream for one more buffer.
class TOWMasterPumpOperation : public TOWNotifyOperation {
 public:
  explicit TOWMasterPumpOperation(TOWPump pump) : Pump(pump) {}
  const TOWPump Pump;
};

// A source that lost the election asks the elected pump to start pumping.
class TOWStartPumpOperation : public TOWNotifyOperation {
 public:
  explicit TOWStartPumpOperation(TOWPump pump) : Pump(pump) {}
  const TOWPump Pump;
};

// A sink asks upstream whether its source will stream; a source that will not
// answers with an ignore on the same link before the query's delivery returns.
class TOWQueryStreamOperation : public TOWNotifyOperation {};
class TOWIgnoreStreamOperation : public TOWNotifyOperation {};

// Drop what is queued (a seek).
class TOWFlushStreamOperation : public TOWNotifyOperation {};

}  // namespace vx
