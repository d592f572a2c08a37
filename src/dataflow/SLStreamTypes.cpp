/*
 * Keeps a process-wide, mutex-guarded list of stream type entries keyed by Guid, each holding an
 * item size, a buffer factory and an update hook. Registering an ID that is already listed
 * replaces only its two functions. Every lookup copies entries out under the mutex, so callers use
 * them without holding it. RegisterSLStreamTypes registers the signal stream types with the pin
 * library, installs SLStreamTypeDispatch for eight of them, and adds factory entries for the five
 * buffer-backed types.
 */
#include "dataflow/SLStreamTypes.h"

#include <algorithm>
#include <mutex>

#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLComplexBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWStreamRegistry.h"

namespace vx {

namespace {

// The registry's state; every function below takes the mutex before touching the vector.
struct EntryList {
  std::mutex mutex;
  std::vector<TSLOWStreamTypeEntry> entries;
};

// A function-local static is built on first use, so registration does not depend on the order in
// which static objects are initialised.
EntryList& Entries() {
  static EntryList list;
  return list;
}

// A linear search by ID that answers end() when the ID is absent; the caller must already hold
// list.mutex.
std::vector<TSLOWStreamTypeEntry>::iterator FindEntry(EntryList& list, const Guid& id) {
  return std::find_if(list.entries.begin(), list.entries.end(),
                      [&](const TSLOWStreamTypeEntry& e) { return e.ID == id; });
}

// For example, RegisterBufferType<TSLRealBuffer>(IOWSLRealStream, 8) gives an entry whose
// CreateFunction(100) makes a 100-item real buffer; the update hook does nothing.
template <class Buffer>
void RegisterBufferType(const TOWStreamType& type, std::int32_t sampleSize) {
  RegisterStreamType(
      type.id, sampleSize,
      [](std::uint32_t count) { return IPtr<ISLData>(Buffer::CreateSize(count)); },
      [](const IPtr<ISLData>&) {});
}

}  // namespace

void RegisterStreamType(const Guid& id, std::int32_t sampleSize,
                        TSLOWCreateBufferFunction createFunction,
                        TSLOWUpdateBufferFunction updateFunction) {
  EntryList& list = Entries();
  const std::lock_guard guard(list.mutex);
  const auto found = FindEntry(list, id);
  // A duplicate ID keeps its place in the list and its original sample size.
  if (found != list.entries.end()) {
    found->CreateFunction = std::move(createFunction);
    found->UpdateFunction = std::move(updateFunction);
    return;
  }
  list.entries.push_back({id, sampleSize, std::move(createFunction), std::move(updateFunction)});
}

std::vector<TSLOWStreamTypeEntry> SLStreamTypeEntries() {
  EntryList& list = Entries();
  const std::lock_guard guard(list.mutex);
  // Returns a copy, so later registrations do not change what the caller iterates.
  return list.entries;
}

std::optional<TSLOWStreamTypeEntry> FindSLStreamTypeEntry(const Guid& id) {
  EntryList& list = Entries();
  const std::lock_guard guard(list.mutex);
  const auto found = FindEntry(list, id);
  if (found == list.entries.end()) return std::nullopt;
  return *found;
}

TOWNotifyResult SLStreamTypeDispatch(TOWBasicPin& handler, const TOWStreamType& type,
                                     const IOWNotifyOperation& operation, TOWNotifyState state) {
  // New-link notifications stop here with an empty result and never reach the handler.
  if (state.Contains(TOWNotifyStateItem::nsNewLink)) return {};
  if (const auto* start = operation->As<TOWStartSampleRateOperation>()) {
    // The real check comes first, so a handler implementing both interfaces gets the rate divided
    // by 8. Integer division truncates: 8001 becomes 1000, or 2000 for an integer receiver.
    if (handler.Implements(IOWSLRealStream)) {
      return handler.Dispatch(type, Make<TOWStartSampleRateOperation>(start->SampleRate / 8),
                              state);
    }
    if (handler.Implements(IOWSLIntegerStream)) {
      return handler.Dispatch(type, Make<TOWStartSampleRateOperation>(start->SampleRate / 4),
                              state);
    }
  }
  // Everything else, including a start for a handler that is neither real nor integer, reaches
  // only handlers that take generic signal streams.
  if (handler.Implements(IOWSLGenericStream)) return handler.Dispatch(type, operation, state);
  return {};
}

void RegisterSLStreamTypes() {
  OWRegisterStreams({&IOWSLBinaryStream, &IOWSLRealStream, &IOWSLRealRangedStream,
                     &IOWSLIntegerStream, &IOWSLComplexStream, &IOWSLUniversalStream,
                     &IOWSLChannelStream, &IOWSLPairedStream, &IOWSLRealMatrixStream,
                     &IOWSLUserControlStream, &IOWGDIPlusImageStream});
  // The universal, user-control and image streams get no dispatcher.
  for (const TOWStreamType* type :
       {&IOWSLBinaryStream, &IOWSLRealStream, &IOWSLRealRangedStream, &IOWSLIntegerStream,
        &IOWSLComplexStream, &IOWSLChannelStream, &IOWSLPairedStream, &IOWSLRealMatrixStream}) {
    OWRegisterStreamDispatcher(*type, SLStreamTypeDispatch);
  }
  RegisterBufferType<TSLBlockBuffer>(IOWSLChannelStream, 1);
  RegisterBufferType<TSLBlockBuffer>(IOWSLBinaryStream, 1);
  // The sizes 8 and 4 match the divisors SLStreamTypeDispatch applies to real and integer rates.
  RegisterBufferType<TSLRealBuffer>(IOWSLRealStream, 8);
  RegisterBufferType<TSLIntegerBuffer>(IOWSLIntegerStream, 4);
  RegisterBufferType<TSLComplexBuffer>(IOWSLComplexStream, 16);
}

}  // namespace vx
