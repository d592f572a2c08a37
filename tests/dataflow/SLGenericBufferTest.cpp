/*
 * Tests the shared-storage buffer base through memory buffers. It covers copy-on-write when
 * several buffers own one container, in-place writes by a sole owner, giving up ownership, Assign
 * and the sources it refuses, byte comparison and range copies, the sequence stamp that sharers
 * hold in common, and the live and created counters. The serialisation tests check the order of
 * the keyed members and how stored data fills a buffer of fixed size. The file tests check that
 * saving writes just the bytes and that loading reads the buffer's own size. Helpers from
 * BufferTesting build buffers, read their bytes and provide scratch files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLGenericBuffer.h"
#include "dataflow/SLMemoryBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Serialization.h"

namespace vx {
namespace {

using testing_buffers::BytesOf;
using testing_buffers::Memory;
using testing_buffers::ScratchFile;
using Bytes = std::vector<std::uint8_t>;

// A buffer of another family: its data starts after a 40-byte header in its
// block, as an audio buffer's does.
class THeaderedBuffer final : public TSLGenericBuffer {
 public:
  // Size of the prefix ahead of the data. The constructor allocates the header plus the requested
  // size in one container, so a request of 16 gives a 56-byte block.
  static constexpr std::uint32_t kHeader = 40;
  explicit THeaderedBuffer(std::uint32_t size)
      : TSLGenericBuffer(nullptr, new TSLSmartMemoryBuffer(kHeader + size), kHeader + size) {
    // Moves the data pointer past the header, so byte reads and writes see just the payload.
    FDataPtr = static_cast<std::uint8_t*>(DataContainer()->GetData()) + kHeader;
  }
  // Reports a family of its own. The Assign test below expects a memory buffer to refuse a buffer
  // of this family.
  const std::type_info& BufferFamily() const override { return typeid(THeaderedBuffer); }
  // FByteSize covers the whole block, so the header is taken off: a block of 56 bytes reports 56 -
  // 40 = 16.
  std::uint32_t GetByteSize() override { return FByteSize - kHeader; }
};

// Counts the change notifications of a buffer.
struct ChangeCounter {
  // The handler captures this, so the counter must stay at one address for as long as the buffer
  // can still notify.
  explicit ChangeCounter(TSLGenericBuffer& buffer) {
    buffer.ChangeNotify().Add([this] { ++count; });
  }
  int count = 0;
};

// A sole owner has nothing to split. MakeUnique(true) reports false, both write pointers equal the
// read pointer, and no change is notified.
TEST(GenericBuffer, AloneOnItsContainerItWritesInPlace) {
  const IPtr<TSLMemoryBuffer> buffer = Memory({1, 2, 3});
  const std::uint8_t* block = buffer->ByteRead();
  ChangeCounter changes(*buffer);
  EXPECT_FALSE(buffer->MakeUnique(true));
  EXPECT_EQ(buffer->ByteWrite(), block);
  EXPECT_EQ(buffer->ByteModify(), block);
  EXPECT_EQ(changes.count, 0);
}

// MakeCopy gives two buffers on one container with two owners, and reading through either does not
// split them. ByteModify on the first moves it to a new 4-byte container holding a copy of the
// bytes. The second is left as single owner of the old container, and only the writer is notified.
TEST(GenericBuffer, AWriteThroughOneOwnerNeverShowsInTheOtherAndAReadNeverCopies) {
  const IPtr<TSLMemoryBuffer> first = Memory({1, 2, 3, 4});
  const IPtr<ISLData> copy = first->MakeCopy();
  TSLMemoryBuffer& second = *copy.As<TSLMemoryBuffer>();
  TSLSmartBuffer* shared = first->DataContainer();
  ASSERT_EQ(second.DataContainer(), shared);
  EXPECT_EQ(shared->CountOwners(), 2);

  EXPECT_EQ(first->ByteRead(), second.ByteRead());
  EXPECT_EQ(shared->CountOwners(), 2);

  ChangeCounter firstChanges(*first);
  ChangeCounter secondChanges(second);
  std::uint8_t* written = first->ByteModify();
  written[0] = 9;
  EXPECT_NE(first->DataContainer(), shared);
  EXPECT_EQ(first->DataContainer()->GetSize(), 4u);
  EXPECT_EQ(BytesOf(*first), (Bytes{9, 2, 3, 4}));
  EXPECT_EQ(BytesOf(second), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(second.DataContainer(), shared);
  EXPECT_TRUE(shared->SingleOwner());
  EXPECT_TRUE(first->DataContainer()->SingleOwner());
  EXPECT_EQ(firstChanges.count, 1);
  EXPECT_EQ(secondChanges.count, 0);

  // The second buffer is now the single owner, so it writes into the old container without a copy
  // and the first buffer does not see the write.
  second.ByteWrite()[1] = 7;
  EXPECT_EQ(second.DataContainer(), shared);
  EXPECT_EQ(BytesOf(*first), (Bytes{9, 2, 3, 4}));
}

// MakeUnique(false) on a shared buffer reports true and gives a new 4-byte block, while the copy
// keeps the old block.
TEST(GenericBuffer, WriteOnASharedBufferMovesToAFreshBlockOfTheSameCapacity) {
  const IPtr<TSLMemoryBuffer> first = Memory({1, 2, 3, 4});
  const IPtr<ISLData> second = first->MakeCopy();
  const std::uint8_t* old = first->ByteRead();
  EXPECT_TRUE(first->MakeUnique(false));
  EXPECT_NE(first->ByteRead(), old);
  EXPECT_EQ(first->DataContainer()->GetSize(), 4u);
  EXPECT_EQ(second.As<TSLMemoryBuffer>()->ByteRead(), old);
}

// Once the first buffer gives up ownership the container counts one owner. The second buffer
// therefore writes in place, and the first, still on the same container, sees the 5.
TEST(GenericBuffer, AfterRemoveOwnerShipTheOtherWritesInPlaceAndItSeesTheWrite) {
  const IPtr<TSLMemoryBuffer> first = Memory({1, 2});
  const IPtr<TSLMemoryBuffer> second = Make<TSLMemoryBuffer>(kSharedStorage, *first);
  first->RemoveOwnerShip();
  EXPECT_FALSE(first->OwnsData());
  // A repeated call must not lower the count again, so the container stays at one owner.
  first->RemoveOwnerShip();  // once only
  EXPECT_EQ(first->DataContainer()->CountOwners(), 1);
  second->ByteModify()[0] = 5;
  EXPECT_EQ(second->DataContainer(), first->DataContainer());
  EXPECT_EQ(BytesOf(*first), (Bytes{5, 2}));
}

// Two buffers that already share a container stay on it with two owners, and the target is not
// notified.
TEST(GenericBuffer, AssignFromTheSameContainerOnlyTakesSizeAndPointer) {
  const IPtr<TSLMemoryBuffer> first = Memory({1, 2, 3, 4});
  const IPtr<TSLMemoryBuffer> second = Make<TSLMemoryBuffer>(kSharedStorage, *first);
  ChangeCounter changes(*second);
  second->Assign(first);
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(second->DataContainer(), first->DataContainer());
  EXPECT_EQ(first->DataContainer()->CountOwners(), 2);
}

// Assign moves target onto source's container, giving it two owners. Target's old container is
// left with oldHolder as its single owner. Target gets its own copy of source's custom item rather
// than the same object.
TEST(GenericBuffer, AssignSharesTheOtherStorageAndCopiesItsCustomItems) {
  const IPtr<TSLMemoryBuffer> source = Memory({1, 2, 3});
  source->AddCustom(Memory({42}));
  const IPtr<TSLMemoryBuffer> target = Memory({9, 9, 9, 9, 9});
  TSLSmartBuffer* old = target->DataContainer();
  // Holds the old container so its owner count can still be checked after target leaves it.
  const IPtr<TSLMemoryBuffer> oldHolder = Make<TSLMemoryBuffer>(kSharedStorage, *target);
  std::uint32_t sizeSeenByListener = 0;
  target->ChangeNotify().Add([&] { sizeSeenByListener = target->GetByteSize(); });
  target->Assign(source);
  EXPECT_EQ(sizeSeenByListener, 5u);  // the listener runs before the size is taken
  EXPECT_EQ(target->DataContainer(), source->DataContainer());
  EXPECT_EQ(BytesOf(*target), (Bytes{1, 2, 3}));
  EXPECT_EQ(source->DataContainer()->CountOwners(), 2);
  EXPECT_EQ(old->CountOwners(), 1);
  ASSERT_EQ(target->GetCustomCount(), 1);
  // The custom item was copied, so the pointers differ while the bytes match.
  EXPECT_NE(target->GetCustom(0), source->GetCustom(0));
  EXPECT_EQ(BytesOf(*target->GetCustom(0).As<TSLMemoryBuffer>()), Bytes{42});
}

// Assigning a buffer to itself leaves its one custom item and its byte in place.
TEST(GenericBuffer, AssignFromItselfKeepsItsCustomItems) {
  const IPtr<TSLMemoryBuffer> buffer = Memory({1});
  buffer->AddCustom(Memory({2}));
  buffer->Assign(buffer);
  EXPECT_EQ(buffer->GetCustomCount(), 1);
  EXPECT_EQ(BytesOf(*buffer), Bytes{1});
}

// Each refused source throws EIntfCastError. The checks after the throws confirm that the
// container, the bytes and the custom item are unchanged.
TEST(GenericBuffer, AssignRefusesWhatItCannotShareAndChangesNothing) {
  const IPtr<TSLMemoryBuffer> target = Memory({1, 2});
  target->AddCustom(Memory({3}));
  TSLSmartBuffer* container = target->DataContainer();

  // A data object that is not a buffer at all.
  class TPlainData final : public TSLData {};
  EXPECT_THROW(target->Assign(Make<TPlainData>()), EIntfCastError);
  EXPECT_THROW(target->Assign(nullptr), EIntfCastError);
  try {
    // A buffer of another family is refused, with a message that names both classes.
    target->Assign(Make<THeaderedBuffer>(16));
    FAIL();
  } catch (const EIntfCastError& e) {
    EXPECT_EQ(e.Message(),
              "A THeaderedBuffer cannot be taken as a TSLMemoryBuffer: it keeps its data in "
              "another kind of storage");
  }
  EXPECT_EQ(target->DataContainer(), container);
  EXPECT_EQ(BytesOf(*target), (Bytes{1, 2}));
  EXPECT_EQ(target->GetCustomCount(), 1);
}

// Equality needs the same byte size and the same bytes. Three bytes against two is unequal, and
// two empty buffers are equal.
TEST(GenericBuffer, IsEqualComparesSizesAndBytes) {
  struct Case {
    Bytes a, b;
    bool equal;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2, 4}, false},
      {{1, 2, 3}, {1, 2}, false},
      {{}, {}, true},
  };
  for (const Case& c : cases) {
    const IPtr<TSLMemoryBuffer> a = Make<TSLMemoryBuffer>(static_cast<std::uint32_t>(c.a.size()));
    const IPtr<TSLMemoryBuffer> b = Make<TSLMemoryBuffer>(static_cast<std::uint32_t>(c.b.size()));
    std::copy(c.a.begin(), c.a.end(), a->ByteWrite());
    std::copy(c.b.begin(), c.b.end(), b->ByteWrite());
    EXPECT_EQ(a->IsEqual(*b), c.equal);
  }
}

// The call copies 2 bytes from source offset 1 (values 2 and 3) to dest offset 2. Dest is split
// from its sharer first, so the sharer keeps its zeros.
TEST(GenericBuffer, CopyRangeCopiesBytesIntoAPrivateDestination) {
  const IPtr<TSLMemoryBuffer> source = Memory({1, 2, 3, 4, 5});
  const IPtr<TSLMemoryBuffer> dest = Memory({0, 0, 0, 0});
  const IPtr<ISLData> destSharer = dest->MakeCopy();
  source->CopyRange(1, *dest, 2, 2);
  EXPECT_EQ(BytesOf(*dest), (Bytes{0, 0, 2, 3}));
  EXPECT_EQ(BytesOf(*destSharer.As<TSLMemoryBuffer>()), (Bytes{0, 0, 0, 0}));
}

// Copying bytes 0..3 onto 1..4 of the same buffer behaves like a memmove. It gives 1,1,2,3,4
// rather than a run of repeated 1s.
TEST(GenericBuffer, CopyRangeWithinOneBufferMayOverlap) {
  const IPtr<TSLMemoryBuffer> buffer = Memory({1, 2, 3, 4, 5});
  buffer->CopyRange(0, *buffer, 1, 4);
  EXPECT_EQ(BytesOf(*buffer), (Bytes{1, 1, 2, 3, 4}));
}

// The start 2 with count 2 runs past 3 source bytes, and 1 with count 2 runs past 2 dest bytes.
// The start 0xFFFFFFFF plus a count of 1 wraps to 0 in 32 bits but is still rejected. Each call
// throws ERangeError and dest is untouched.
TEST(GenericBuffer, CopyRangeOutsideEitherBufferIsARangeErrorAndChangesNothing) {
  const IPtr<TSLMemoryBuffer> source = Memory({1, 2, 3});
  const IPtr<TSLMemoryBuffer> dest = Memory({0, 0});
  EXPECT_THROW(source->CopyRange(2, *dest, 0, 2), ERangeError);
  EXPECT_THROW(source->CopyRange(0, *dest, 1, 2), ERangeError);
  EXPECT_THROW(source->CopyRange(0xFFFFFFFFu, *dest, 0, 1), ERangeError);
  EXPECT_EQ(BytesOf(*dest), (Bytes{0, 0}));
  source->CopyRange(3, *dest, 2, 0);  // empty ranges at the ends are fine
}

// The stamp goes with the container: a number and availability set through one sharer are seen by
// the other. After ByteModify moves the second buffer to its own container, its stamp reads
// unavailable with number 0, while the first keeps 77.
TEST(GenericBuffer, SharersShareTheSequenceStampAndANewContainerStartsWithout) {
  const IPtr<TSLMemoryBuffer> first = Memory({1, 2});
  const IPtr<TSLMemoryBuffer> second = Make<TSLMemoryBuffer>(kSharedStorage, *first);
  first->GetSequenceStamp()->SetBufferNumber(77);
  first->GetSequenceStamp()->SetAvailable(true);
  EXPECT_TRUE(second->GetSequenceStamp()->GetAvailable());
  EXPECT_EQ(second->GetSequenceStamp()->GetBufferNumber(), 77);
  second->ByteModify();
  EXPECT_FALSE(second->GetSequenceStamp()->GetAvailable());
  EXPECT_EQ(second->GetSequenceStamp()->GetBufferNumber(), 0);
  EXPECT_EQ(first->GetSequenceStamp()->GetBufferNumber(), 77);
}

// A stamp handle kept after its buffer is released reads unavailable with number 0, and setting
// values through it has no effect.
TEST(GenericBuffer, AStampThatOutlivesItsBufferReadsEmptyAndIgnoresSettings) {
  IPtr<TSLMemoryBuffer> buffer = Memory({1});
  buffer->GetSequenceStamp()->SetBufferNumber(5);
  buffer->GetSequenceStamp()->SetAvailable(true);
  const IPtr<ISLSequenceStamp> stamp = buffer->GetSequenceStamp();
  buffer.Reset();
  EXPECT_FALSE(stamp->GetAvailable());
  EXPECT_EQ(stamp->GetBufferNumber(), 0);
  stamp->SetBufferNumber(6);
  stamp->SetAvailable(true);
  EXPECT_EQ(stamp->GetBufferNumber(), 0);
}

// The live count rises by one for each buffer, including one made by MakeCopy, and falls back when
// both leave scope.
TEST(GenericBuffer, LiveBuffersAreCounted) {
  const std::int32_t before = TSLGenericBuffer::LiveBufferCount();
  {
    const IPtr<TSLMemoryBuffer> buffer = Memory({1});
    const IPtr<ISLData> copy = buffer->MakeCopy();
    EXPECT_EQ(TSLGenericBuffer::LiveBufferCount(), before + 2);
  }
  EXPECT_EQ(TSLGenericBuffer::LiveBufferCount(), before);
}

// The created count only grows. A copy that shared storage and is already gone still adds one, so
// the total rises by two.
TEST(GenericBuffer, MadeBuffersAreCountedAlsoWhenSharingStorage) {
  const std::int64_t before = TSLGenericBuffer::CreatedBufferCount();
  const IPtr<TSLMemoryBuffer> buffer = Memory({1});
  { const IPtr<ISLData> copy = buffer->MakeCopy(); }
  EXPECT_EQ(TSLGenericBuffer::CreatedBufferCount(), before + 2);
}

// ---- keyed serialisation ----

TEST(GenericBufferSerialization, ARoundTripRestoresBytesAndBufferNumber) {
  // Serialising writes three keyed members in the order Custom, SequenceStamp, Data. Reading the
  // document into a fresh 4-byte buffer restores the bytes and the buffer number, and marks the
  // stamp available.
  const IPtr<TSLMemoryBuffer> source = Memory({1, 2, 3, 4});
  // This value does not fit in 32 bits, so the round trip shows the number is carried at full
  // 64-bit width.
  source->GetSequenceStamp()->SetBufferNumber(-12345678901234);
  const runtime::SerialNode document = runtime::Serialize(*source);
  std::vector<std::string> keys;
  for (const runtime::SerialMember& member : document.members) keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Custom", "SequenceStamp", "Data"}));

  const IPtr<TSLMemoryBuffer> read = Make<TSLMemoryBuffer>(4u);
  runtime::Deserialize(document, *read);
  EXPECT_EQ(BytesOf(*read), (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(read->GetSequenceStamp()->GetAvailable());
  EXPECT_EQ(read->GetSequenceStamp()->GetBufferNumber(), -12345678901234);
}

// Stored bytes are copied into the buffer's existing size, which stays 4. Two stored bytes leave
// the last two 7s, six are cut to the first four, and none leave all four 7s.
TEST(GenericBufferSerialization, StoredDataFillsAtMostTheBufferAndKeepsItsSize) {
  struct Case {
    Bytes stored;
    Bytes expected;
  };
  const Case cases[] = {
      {{1, 2}, {1, 2, 7, 7}},
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
      {{}, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    runtime::SerialNode document;
    runtime::SerialWriter writer(document);
    writer.WriteBytes("Data", c.stored);
    const IPtr<TSLMemoryBuffer> read = Memory({7, 7, 7, 7});
    runtime::Deserialize(document, *read);
    EXPECT_EQ(BytesOf(*read), c.expected);
  }
}

// A document with no keys leaves the bytes, the custom item and the buffer number as they were. A
// Data-only document then replaces the three bytes, while a sharer made before keeps 1,2,3, so the
// write is copy-on-write.
TEST(GenericBufferSerialization, AbsentKeysLeaveTheirPartsAndASharerIsNotDisturbed) {
  const IPtr<TSLMemoryBuffer> buffer = Memory({1, 2, 3});
  buffer->AddCustom(Memory({4}));
  buffer->GetSequenceStamp()->SetBufferNumber(9);
  runtime::SerialNode empty;
  runtime::SerialWriter writer(empty);
  runtime::Deserialize(empty, *buffer);
  EXPECT_EQ(BytesOf(*buffer), (Bytes{1, 2, 3}));
  EXPECT_EQ(buffer->GetCustomCount(), 1);
  EXPECT_EQ(buffer->GetSequenceStamp()->GetBufferNumber(), 9);

  const IPtr<ISLData> sharer = buffer->MakeCopy();
  runtime::SerialNode document;
  runtime::SerialWriter dataOnly(document);
  dataOnly.WriteBytes("Data", Bytes{5, 6, 7});
  runtime::Deserialize(document, *buffer);
  EXPECT_EQ(BytesOf(*buffer), (Bytes{5, 6, 7}));
  EXPECT_EQ(BytesOf(*sharer.As<TSLMemoryBuffer>()), (Bytes{1, 2, 3}));
}

// ---- files ----

TEST(GenericBufferFile, SavingWritesTheBytesOnlyAndLoadingReadsThemBack) {
  const ScratchFile file("generic-round-trip");
  file.Write(Bytes(100, 0xEE));  // replaced, not overwritten in part
  // The file then holds just the five bytes, with no stamp or custom section.
  Memory({1, 2, 3, 0, 255})->SaveToFile(file.Path());
  EXPECT_EQ(file.Contents(), (Bytes{1, 2, 3, 0, 255}));
  const IPtr<TSLMemoryBuffer> read = Make<TSLMemoryBuffer>(5u);
  // Loading reads as many bytes as the buffer already holds, here 5.
  read->LoadFromFile(file.Path());
  EXPECT_EQ(BytesOf(*read), (Bytes{1, 2, 3, 0, 255}));
}

// A 2-byte buffer reads the first 2 of the 3 bytes in the file. A 4-byte buffer finds only 3 and
// throws EReadError.
TEST(GenericBufferFile, LoadingReadsTheBufferSizeAndAShortFileIsAReadError) {
  const ScratchFile file("generic-short");
  file.Write({1, 2, 3});
  const IPtr<TSLMemoryBuffer> smaller = Memory({0, 0});
  smaller->LoadFromFile(file.Path());
  EXPECT_EQ(BytesOf(*smaller), (Bytes{1, 2}));
  const IPtr<TSLMemoryBuffer> larger = Memory({0, 0, 0, 0});
  EXPECT_THROW(larger->LoadFromFile(file.Path()), EReadError);
  EXPECT_EQ(BytesOf(*larger), (Bytes{1, 2, 3, 0}));  // what was read stays
}

// A missing file makes LoadFromFile throw EFOpenError, with a message built from the path and the
// system error text. The buffer still shares its container, so no copy-on-write took place. Saving
// under a directory that does not exist throws EFCreateError.
TEST(GenericBufferFile, AFileThatCannotBeOpenedChangesNothing) {
  const ScratchFile file("generic-missing");
  const IPtr<TSLMemoryBuffer> buffer = Memory({1, 2});
  const IPtr<ISLData> sharer = buffer->MakeCopy();
  try {
    buffer->LoadFromFile(file.Path());
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + file.Path() + "\". No such file or directory");
  }
  EXPECT_EQ(buffer->DataContainer(), sharer.As<TSLMemoryBuffer>()->DataContainer());
  EXPECT_THROW(buffer->SaveToFile(file.Path() + ".missing/x.bin"), EFCreateError);
}

// A default-made buffer has zero bytes. Saving it creates an empty file, and loading that file
// leaves the size at zero without error.
TEST(GenericBufferFile, AnEmptyBufferSavesAnEmptyFile) {
  const ScratchFile file("generic-empty");
  const IPtr<TSLMemoryBuffer> empty = Make<TSLMemoryBuffer>();
  empty->SaveToFile(file.Path());
  EXPECT_TRUE(file.Contents().empty());
  empty->LoadFromFile(file.Path());
  EXPECT_EQ(empty->GetByteSize(), 0u);
}

}  // namespace
}  // namespace vx
