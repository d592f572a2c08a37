#pragma once
// The signal stream types: what the dataflow core's links carry, and for the
// buffer types the item size and a factory of empty buffers.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dataflow/SLData.h"
#include "platform/pins/OWPin.h"

namespace vx {

inline constexpr TOWStreamType IOWSLGenericStream{
    "IOWSLGenericStream", Guid::Parse("{20ACBC6D-DA0D-4359-8C78-CE0067D009A0}"), &IOWDataStream};
inline constexpr TOWStreamType IOWSLUniversalStream{
    "IOWSLUniversalStream", Guid::Parse("{949B7FD0-421F-4F1B-B8D2-87969D3E66E0}"),
    &IOWSLGenericStream};
inline constexpr TOWStreamType IOWSLChannelStream{
    "IOWSLChannelStream", Guid::Parse("{DB6DD866-611D-4DC4-B46F-459CF8F02ECD}"),
    &IOWSLGenericStream};
inline constexpr TOWStreamType IOWSLBinaryStream{
    "IOWSLBinaryStream", Guid::Parse("{BD807B57-05AE-44E0-A99F-3D9BAD83395E}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLRealStream{
    "IOWSLRealStream", Guid::Parse("{58041272-EF20-4696-87E6-9EE46ABFBD89}"), &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLRealRangedStream{
    "IOWSLRealRangedStream", Guid::Parse("{028C4122-5C0A-466D-AB78-3CCC06118B16}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLIntegerStream{
    "IOWSLIntegerStream", Guid::Parse("{473B965F-AB43-4493-B9E3-BEE9CF0803D4}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLComplexStream{
    "IOWSLComplexStream", Guid::Parse("{BD797143-D7C6-4033-B686-9ABA658346CF}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLPairedStream{
    "IOWSLPairedStream", Guid::Parse("{F4D70F89-B478-4D08-990F-AD03759D0E31}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLRealMatrixStream{
    "IOWSLRealMatrixStream", Guid::Parse("{3A3BA3E1-0184-41DA-AA08-5412DD5F2B83}"),
    &IOWSLChannelStream};
inline constexpr TOWStreamType IOWSLUserControlStream{
    "IOWSLUserControlStream", Guid::Parse("{9E7972F6-919B-491D-A094-18722B974429}"),
    &IOWDataStream};
inline constexpr TOWStreamType IOWGDIPlusImageStream{
    "IOWGDIPlusImageStream", Guid::Parse("{8B0246A8-E0BA-432A-A00A-ACCB86C69C09}"), &IOWDataStream};

// Makes an empty buffer of the type for `count` items.
using TSLOWCreateBufferFunction = std::function<IPtr<ISLData>(std::uint32_t count)>;
// The update hook of a type; the registered ones do nothing.
using TSLOWUpdateBufferFunction = std::function<void(const IPtr<ISLData>& buffer)>;

struct TSLOWStreamTypeEntry {
  Guid ID;
  std::int32_t SampleSize;  // bytes per item
  TSLOWCreateBufferFunction CreateFunction;
  TSLOWUpdateBufferFunction UpdateFunction;
};

// With an entry for `id` already there, only its two functions are replaced
// (its item size stays); otherwise a new entry is appended.
void RegisterStreamType(const Guid& id, std::int32_t sampleSize,
                        TSLOWCreateBufferFunction createFunction,
                        TSLOWUpdateBufferFunction updateFunction);
// The entries in registration order.
std::vector<TSLOWStreamTypeEntry> SLStreamTypeEntries();
std::optional<TSLOWStreamTypeEntry> FindSLStreamTypeEntry(const Guid& id);

// The dispatch callback of the signal stream types, for deliveries on links of
// those types that the sending pin gives no submit function: a sample-rate
// start reaches a real stream's receiver with its rate divided by 8 and an
// integer stream's with it divided by 4 (a byte rate becomes a rate of doubles
// or of integers); anything else goes to the receiver unchanged when it takes
// signal streams.
TOWNotifyResult SLStreamTypeDispatch(TOWBasicPin& handler, const TOWStreamType& type,
                                     const IOWNotifyOperation& operation, TOWNotifyState state);

// Registers the signal stream types with the pin library, their dispatch
// callback and the buffer types' entries; part of the dataflow start-up.
void RegisterSLStreamTypes();

}  // namespace vx
