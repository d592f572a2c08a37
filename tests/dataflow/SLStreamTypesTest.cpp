/*
 * Checks the stream type tables and their dispatch: each type's id and parent, the order in which
 * start-up registers the signal types and which get a dispatcher, the entries that create buffers
 * with their item sizes, and what registering an id again keeps. The dispatch tests send
 * operations through SLStreamTypeDispatch to sink pins, whose PinRecorder captures what arrives,
 * showing how a spectrum start becomes a sample-rate start for real and integer sinks and which
 * sinks get other operations.
 */
#include <gtest/gtest.h>

#include "PinTesting.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLComplexBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "dataflow/SLStreamTypes.h"

namespace vx::testing_pins {
namespace {

TEST(SLStreamTypes, CarryTheirIdentitiesAndParents) {
  struct Row {
    const TOWStreamType* type;
    const char* guid;
    const TOWStreamType* parent;
  };
  // Each row pairs a type with its id string and parent; a null parent marks a type outside this
  // hierarchy.
  const Row rows[] = {
      {&IOWSLGenericStream, "{20ACBC6D-DA0D-4359-8C78-CE0067D009A0}", &IOWDataStream},
      {&IOWSLUniversalStream, "{949B7FD0-421F-4F1B-B8D2-87969D3E66E0}", &IOWSLGenericStream},
      {&IOWSLChannelStream, "{DB6DD866-611D-4DC4-B46F-459CF8F02ECD}", &IOWSLGenericStream},
      {&IOWSLBinaryStream, "{BD807B57-05AE-44E0-A99F-3D9BAD83395E}", &IOWSLChannelStream},
      {&IOWSLRealStream, "{58041272-EF20-4696-87E6-9EE46ABFBD89}", &IOWSLChannelStream},
      {&IOWSLRealRangedStream, "{028C4122-5C0A-466D-AB78-3CCC06118B16}", &IOWSLChannelStream},
      {&IOWSLIntegerStream, "{473B965F-AB43-4493-B9E3-BEE9CF0803D4}", &IOWSLChannelStream},
      {&IOWSLComplexStream, "{BD797143-D7C6-4033-B686-9ABA658346CF}", &IOWSLChannelStream},
      {&IOWSLPairedStream, "{F4D70F89-B478-4D08-990F-AD03759D0E31}", &IOWSLChannelStream},
      {&IOWSLRealMatrixStream, "{3A3BA3E1-0184-41DA-AA08-5412DD5F2B83}", &IOWSLChannelStream},
      {&IOWSLUserControlStream, "{9E7972F6-919B-491D-A094-18722B974429}", &IOWDataStream},
      {&IOWGDIPlusImageStream, "{8B0246A8-E0BA-432A-A00A-ACCB86C69C09}", &IOWDataStream},
      {&IOWClockStream, "{48CDAF9F-00C7-4B45-999D-4EE25353A952}", nullptr},
      {&IOWRealStream, "{208F9564-3C20-4C97-BB77-2FC5AE6E4194}", nullptr},
      {&IOWFloatStream, "{67F6997B-7EB4-4E2F-8320-4A512B5F2BC7}", nullptr},
      {&IOWIntegerStream, "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}", nullptr},
      {&IOWRealListStream, "{727FDD83-ADDB-4755-9A6D-1C4CFC72604C}", nullptr},
      {&IOWIntegerListStream, "{FB1752DB-AA81-4237-8FC1-26721AE56974}", nullptr},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.type->id.ToString(), row.guid) << row.type->name;
    EXPECT_EQ(row.type->parent, row.parent) << row.type->name;
  }
  EXPECT_TRUE(IOWSLRealStream.DerivesFrom(IOWSLGenericStream));
  // Without a parent, the real stream does not derive from the data stream.
  EXPECT_FALSE(IOWRealStream.DerivesFrom(IOWDataStream));
}

TEST(SLStreamTypes, StartUpRegistersTheSignalTypesInOrderWithTheirDispatcher) {
  const std::vector<const TOWStreamType*> expected = {
      &IOWSLBinaryStream,     &IOWSLRealStream,        &IOWSLRealRangedStream, &IOWSLIntegerStream,
      &IOWSLComplexStream,    &IOWSLUniversalStream,   &IOWSLChannelStream,    &IOWSLPairedStream,
      &IOWSLRealMatrixStream, &IOWSLUserControlStream, &IOWGDIPlusImageStream};
  const std::vector<const TOWStreamType*> registered = OWRegisteredStreams();
  // The registry may hold more types than these, but these come first and in this order.
  ASSERT_GE(registered.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(*registered[i], *expected[i]) << registered[i]->name;
  }
  for (const TOWStreamType* type : expected) {
    // All but the universal, user-control and image streams get a dispatcher.
    const bool dispatched = *type != IOWSLUniversalStream && *type != IOWSLUserControlStream &&
                            *type != IOWGDIPlusImageStream;
    EXPECT_EQ(static_cast<bool>(OWStreamDispatcher(*type)), dispatched) << type->name;
  }
}

TEST(SLStreamTypes, TheRealEntryMakesEmptyRealBuffers) {
  const std::optional<TSLOWStreamTypeEntry> real = FindSLStreamTypeEntry(IOWSLRealStream.id);
  ASSERT_TRUE(real);
  // Eight bytes per real item.
  EXPECT_EQ(real->SampleSize, 8);
  const IPtr<ISLData> buffer = real->CreateFunction(16);
  auto* typed = dynamic_cast<TSLRealBuffer*>(buffer.Get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->GetSize(), 16u);
  // The update function takes the buffer the entry just made without throwing.
  EXPECT_NO_THROW(real->UpdateFunction(buffer));
}

TEST(SLStreamTypes, TheBufferTypesAreEnteredInOrderWithTheirItemSizes) {
  const std::vector<TSLOWStreamTypeEntry> entries = SLStreamTypeEntries();
  // At least five entries, so the indexes below exist.
  ASSERT_GE(entries.size(), 5u);
  struct Expected {
    const TOWStreamType* type;
    std::int32_t sampleSize;
    bool (*isOfClass)(ISLData*);
  };
  const Expected expected[] = {
      {&IOWSLChannelStream, 1,
       [](ISLData* d) { return dynamic_cast<TSLBlockBuffer*>(d) != nullptr; }},
      {&IOWSLBinaryStream, 1,
       [](ISLData* d) { return dynamic_cast<TSLBlockBuffer*>(d) != nullptr; }},
      {&IOWSLRealStream, 8, [](ISLData* d) { return dynamic_cast<TSLRealBuffer*>(d) != nullptr; }},
      {&IOWSLIntegerStream, 4,
       [](ISLData* d) { return dynamic_cast<TSLIntegerBuffer*>(d) != nullptr; }},
      {&IOWSLComplexStream, 16,
       [](ISLData* d) { return dynamic_cast<TSLComplexBuffer*>(d) != nullptr; }},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].type->name);
    EXPECT_EQ(entries[i].ID, expected[i].type->id);
    EXPECT_EQ(entries[i].SampleSize, expected[i].sampleSize);
    const IPtr<ISLData> buffer = entries[i].CreateFunction(3);
    EXPECT_TRUE(expected[i].isOfClass(buffer.Get()));
    // The byte size is 3 items times the item size, for example 3 × 16 = 48 for complex.
    EXPECT_EQ(buffer.As<TSLGenericBuffer>()->GetByteSize(), 3u * expected[i].sampleSize);
  }
}

TEST(SLStreamTypes, RegisteringAKnownTypeAgainReplacesOnlyItsFunctions) {
  const Guid id = Guid::Parse("{0C3F5A74-3E0B-4E47-9A9F-5B8C2D1E6A10}");
  const std::size_t before = SLStreamTypeEntries().size();
  // The first registration sets the item size to 3 with a function that returns no data.
  RegisterStreamType(id, 3, [](std::uint32_t) { return IPtr<ISLData>(); }, {});
  RegisterStreamType(
      id, 5, [](std::uint32_t count) { return IPtr<ISLData>(TSLRealBuffer::CreateSize(count)); },
      {});
  const std::vector<TSLOWStreamTypeEntry> entries = SLStreamTypeEntries();
  // The second registration adds no entry and keeps size 3, but its function replaces the first,
  // so creating now gives data.
  ASSERT_EQ(entries.size(), before + 1);
  EXPECT_EQ(entries.back().ID, id);
  EXPECT_EQ(entries.back().SampleSize, 3);
  EXPECT_TRUE(entries.back().CreateFunction(2));
}

class SLStreamTypeDispatchTest : public testing::Test {
 protected:
  PinRecorder recorder;
  ComponentPtr owner = NewPinOwner();

  // What `handler` receives when `operation` is dispatched to it.
  std::vector<ReceivedOperation> DispatchTo(TOWBasicPin& handler,
                                            const IOWNotifyOperation& operation,
                                            TOWNotifyState state = {}) {
    // Clearing first means only this dispatch's operations are returned; each goes out as a
    // channel-stream operation.
    recorder.Clear();
    SLStreamTypeDispatch(handler, IOWSLChannelStream, operation, state);
    return recorder.Received();
  }
};

TEST_F(SLStreamTypeDispatchTest, DividesAByteRateByEightForRealsAndByFourForIntegers) {
  const auto real = NewPin<TSLOWRealSinkPin>(owner.get(), owner->LockPtr(), recorder.Handler());
  const auto integer =
      NewPin<TSLOWIntegerSinkPin>(owner.get(), owner->LockPtr(), recorder.Handler());
  const auto both =
      NewPin<TSLOWComboRealIntSinkPin>(owner.get(), owner->LockPtr(), recorder.Handler());
  const IOWNotifyOperation start = Make<TOWStartSpectrumOperation>(8000.0);
  struct Case {
    TOWBasicPin* handler;
    double rate;
  };
  // A spectrum start at 8000 reaches the real sink as 8000 / 8 = 1000, the integer sink as 8000 /
  // 4 = 2000 and the combined sink as 1000, like the reals.
  for (const Case& c :
       {Case{real.get(), 1000.0}, Case{integer.get(), 2000.0}, Case{both.get(), 1000.0}}) {
    const auto received = DispatchTo(*c.handler, start);
    ASSERT_EQ(received.size(), 1u);
    const auto* rate = received[0].operation->As<TOWStartSampleRateOperation>();
    ASSERT_NE(rate, nullptr);
    // The pin gets a newly made sample-rate start, not the spectrum start itself.
    EXPECT_FALSE(received[0].operation->IsType<TOWStartSpectrumOperation>());  // a new start
    EXPECT_EQ(rate->SampleRate, c.rate);
    EXPECT_EQ(rate->Rate, c.rate);
  }
}

TEST_F(SLStreamTypeDispatchTest, PassesEverythingElseToSignalReceiversOnly) {
  const auto signal = NewPin<TSLOWSinkPin>(owner.get(), owner->LockPtr(), recorder.Handler());
  const auto plain = NewPlainSink(*owner, IOWRealStream, recorder.Handler());
  const IOWNotifyOperation start = Make<TOWStartSampleRateOperation>(8000.0);
  const IOWNotifyOperation stop = Make<TOWStopOperation>();

  auto received = DispatchTo(*signal, start);  // a start for neither reals nor integers
  ASSERT_EQ(received.size(), 1u);
  // A plain sample-rate start is not changed and reaches the signal sink as the same object.
  EXPECT_EQ(received[0].operation, start);
  received = DispatchTo(*signal, stop);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].operation, stop);
  // A plain sink of a non-signal stream gets nothing.
  EXPECT_TRUE(DispatchTo(*plain, stop).empty());
  // With the new-link state the operation is not passed on even to the signal sink.
  EXPECT_TRUE(DispatchTo(*signal, stop, {TOWNotifyStateItem::nsNewLink}).empty());
}

TEST_F(SLStreamTypeDispatchTest, ServesLinksWhoseSourceGivesNoSubmitFunction) {
  const auto source = NewPlainSource(*owner, IOWSLRealStream);
  const auto sink = NewPin<TSLOWRealSinkPin>(owner.get(), owner->LockPtr(), recorder.Handler());
  // The plain source supplies no submit function, so the link is served by the stream type's
  // dispatch.
  source->Connect(*sink);
  source->Notify(Make<TOWStartSampleRateOperation>(8000.0));
  const auto received = recorder.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(*received[0].type, IOWSLRealStream);
  // The real sink gets 8000 / 8 = 1000, as from any real dispatch.
  EXPECT_EQ(received[0].operation->As<TOWStartSampleRateOperation>()->SampleRate, 1000.0);
}

}  // namespace
}  // namespace vx::testing_pins
