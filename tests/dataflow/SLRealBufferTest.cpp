/*
 * Checks a single real buffer: empty and out-of-range access, copy-on-write, construction from
 * memory buffers and from typed arrays with a divider, CopyRange, equality, the saved file layout,
 * and keyed serialization. A buffer object refers to a data container, and MakeCopy, CreateEx,
 * CreateCopy and CreateUniversal make new objects that share that container; owner counts show the
 * sharing. SetItem, Modify and Write first give the writing buffer its own storage, so the objects
 * that shared with it keep the old items.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Serialization.h"

namespace vx {
namespace {

using testing_buffers::BytesOf;
using testing_buffers::ItemsOf;
using testing_buffers::Memory;
using testing_buffers::Real;
using testing_buffers::ScratchFile;
using Items = std::vector<double>;

// Returns the message of the range error that GetItem raises for index, or "no error" if the read
// succeeds; other exceptions pass through.
std::string RangeMessageOf(TSLRealBuffer& buffer, std::int32_t index) {
  try {
    buffer.GetItem(index);
  } catch (const ERangeError& e) {
    return e.Message();
  }
  return "no error";
}

TEST(RealBuffer, AnEmptyBufferHasNoItemsAndNoBlock) {
  // A default-made buffer and one made with size 0 behave the same: no bytes, a null Read, and a
  // range error for index 0.
  for (const IPtr<TSLRealBuffer>& empty : {Make<TSLRealBuffer>(), TSLRealBuffer::CreateSize(0)}) {
    EXPECT_EQ(empty->GetSize(), 0u);
    EXPECT_EQ(empty->GetByteSize(), 0u);
    EXPECT_EQ(empty->Read(), nullptr);
    EXPECT_EQ(RangeMessageOf(*empty, 0), "Index out of range = 0");
  }
}

TEST(RealBuffer, AnIndexOutsideTheItemsIsARangeErrorNamingItUnsigned) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  // The index is shown as an unsigned 32-bit value, so −1 appears as 2³² − 1 = 4294967295.
  EXPECT_EQ(RangeMessageOf(*buffer, -1), "Index out of range = 4294967295");
  EXPECT_EQ(RangeMessageOf(*buffer, 3), "Index out of range = 3");
  EXPECT_EQ(buffer->GetItem(2), 3);
  EXPECT_THROW(buffer->SetItem(3, 0), ERangeError);
}

TEST(RealBuffer, ACopySharesUntilItsItemIsSetThenEachHasItsOwn) {
  const IPtr<TSLRealBuffer> first = Real({1, 2, 3, 4});
  // MakeCopy gives a second object on the same container, which then counts two owners.
  const IPtr<TSLRealBuffer> copy = first->MakeCopy().As<TSLRealBuffer>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->DataContainer(), first->DataContainer());
  EXPECT_EQ(first->DataContainer()->CountOwners(), 2);
  // Setting one item makes the copy move to its own container; each container is left with one
  // owner.
  copy->SetItem(0, 5);
  EXPECT_EQ(ItemsOf(*copy), (Items{5, 2, 3, 4}));
  EXPECT_EQ(ItemsOf(*first), (Items{1, 2, 3, 4}));
  EXPECT_EQ(first->DataContainer()->CountOwners(), 1);
  EXPECT_EQ(copy->DataContainer()->CountOwners(), 1);
}

TEST(RealBuffer, SetItemMakesTheStorageOwnEvenWhenTheIndexProvesBad) {
  const IPtr<TSLRealBuffer> first = Real({1, 2});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*first);
  // The storage is made the buffer's own before the index is checked, so even the refused write
  // leaves first apart from sharer, with its items unchanged.
  EXPECT_THROW(first->SetItem(2, 0), ERangeError);
  EXPECT_NE(first->DataContainer(), sharer->DataContainer());
  EXPECT_EQ(ItemsOf(*first), (Items{1, 2}));
}

TEST(RealBuffer, ModifyOnASharedBufferCopiesTheItemsAndWriteGivesFreshStorage) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateCopy(buffer);
  const double* shared = buffer->Read();
  // Modify on shared storage returns new storage that holds copies of the items, as the check
  // below shows.
  double* modified = buffer->Modify();
  EXPECT_NE(modified, shared);
  EXPECT_EQ(ItemsOf(*buffer), (Items{1, 2, 3}));
  const IPtr<TSLRealBuffer> second = TSLRealBuffer::CreateCopy(buffer);
  // second shares buffer's storage, so Write gives second fresh storage while buffer keeps the
  // modified block and sharer keeps the original.
  EXPECT_NE(second->Write(), modified);
  EXPECT_EQ(buffer->Read(), modified);
  EXPECT_EQ(sharer->Read(), shared);
}

TEST(RealBuffer, CreateUniversalSharesTheStorageOfAnyMemoryBuffer) {
  const IPtr<TSLMemoryBuffer> bytes = Memory({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 2});
  // The real buffer uses the memory buffer's container; of its 10 bytes, 8 make the one item and
  // the other 2 count only in the byte size.
  const IPtr<TSLRealBuffer> real = TSLRealBuffer::CreateUniversal(bytes);
  EXPECT_EQ(real->DataContainer(), bytes->DataContainer());
  EXPECT_EQ(real->GetByteSize(), 10u);
  EXPECT_EQ(ItemsOf(*real), Items{1.0});
}

TEST(RealBuffer, CreateUniversalRefusesWhatIsNoMemoryBuffer) {
  class TPlainData final : public TSLData {};
  class TOtherFamily final : public TSLGenericBuffer {
   public:
    TOtherFamily() : TSLGenericBuffer(nullptr, nullptr, 0) {}
    const std::type_info& BufferFamily() const override { return typeid(TOtherFamily); }
  };
  // Plain data, null, and a generic buffer of another family are all refused with EIntfCastError.
  EXPECT_THROW(TSLRealBuffer::CreateUniversal(Make<TPlainData>()), EIntfCastError);
  EXPECT_THROW(TSLRealBuffer::CreateUniversal(nullptr), EIntfCastError);
  EXPECT_THROW(TSLRealBuffer::CreateUniversal(Make<TOtherFamily>()), EIntfCastError);
}

TEST(RealBuffer, ValueAndDataConstructorsFillTheItems) {
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateValue(2.5, 3)), (Items{2.5, 2.5, 2.5}));
  const float singles[] = {0.5f, -1.25f, 3.0e38f};
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateSingleData(singles, 3)),
            (Items{0.5, -1.25, static_cast<double>(3.0e38f)}));
  // With null data the size is still taken: 4 items.
  EXPECT_EQ(TSLRealBuffer::CreateData(nullptr, 4)->GetSize(), 4u);
}

TEST(RealBuffer, ConvertingConstructorsDivideEachItemUnlessTheDividerIsOne) {
  const std::uint8_t bytes[] = {0, 51, 255};
  // Each item is divided by the divider: 51 / 255 = 0.2 and 255 / 255 = 1; a divider of 1 keeps
  // the values.
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateByteData(bytes, 3, 1)), (Items{0, 51, 255}));
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateByteData(bytes, 3, 255)), (Items{0, 0.2, 1}));
  const std::uint16_t words[] = {65535, 2};
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateWordData(words, 2, 2)), (Items{32767.5, 1}));
  const std::int16_t smallInts[] = {-32768, 7};
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateSmallIntData(smallInts, 2, 1)), (Items{-32768, 7}));
  // A negative divider flips signs: −32768 / −2 = 16384 and 7 / −2 = −3.5.
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateSmallIntData(smallInts, 2, -2)), (Items{16384, -3.5}));
  const std::uint32_t cardinals[] = {4294967295u};
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateCardinalData(cardinals, 1, 1)), Items{4294967295.0});
  const std::int32_t integers[] = {-2147483647 - 1, 5};
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateIntegerData(integers, 2, 1)), (Items{-2147483648.0, 5}));
  // −2147483648 / 4 = −536870912 and 5 / 4 = 1.25.
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateIntegerData(integers, 2, 4)), (Items{-536870912, 1.25}));
  const std::int64_t int64s[] = {9007199254740993};  // 2^53 + 1: the nearest double is 2^53
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateInt64Data(int64s, 1, 1)), Items{9007199254740992.0});
  const std::uint64_t uint64s[] = {std::numeric_limits<std::uint64_t>::max(), 1};
  // The 64-bit maximum is 2⁶⁴ − 1, and the nearest double is 2⁶⁴.
  EXPECT_EQ(ItemsOf(*TSLRealBuffer::CreateUInt64Data(uint64s, 2, 1)),
            (Items{18446744073709551616.0, 1}));
}

TEST(RealBuffer, ADividerOfZeroIsAZeroDivideError) {
  const std::uint8_t bytes[] = {1, 2};
  // The live count shows that the refused constructions leave no buffer behind.
  const std::int32_t before = TSLGenericBuffer::LiveBufferCount();
  EXPECT_THROW(TSLRealBuffer::CreateByteData(bytes, 2, 0), EZeroDivide);
  const std::int16_t smallInts[] = {1};
  EXPECT_THROW(TSLRealBuffer::CreateSmallIntData(smallInts, 1, 0), EZeroDivide);
  EXPECT_EQ(TSLGenericBuffer::LiveBufferCount(), before);
  EXPECT_EQ(TSLRealBuffer::CreateByteData(bytes, 0, 0)->GetSize(), 0u);  // no division made
}

TEST(RealBuffer, CopyRangeCountsItemsIntoARealBufferAndBytesIntoAnyOther) {
  const IPtr<TSLRealBuffer> source = Real({1, 2, 3, 4});
  const IPtr<TSLRealBuffer> dest = Real({0, 0, 0});
  const IPtr<TSLRealBuffer> destSharer = TSLRealBuffer::CreateEx(*dest);
  // Item positions in a real destination: source items 1 and 2 (2 and 3) go to dest items 1 and 2,
  // in dest's own storage.
  source->CopyRange(1, *dest, 1, 2);
  EXPECT_EQ(ItemsOf(*dest), (Items{0, 2, 3}));
  EXPECT_EQ(ItemsOf(*destSharer), (Items{0, 0, 0}));
  // A range past either end is refused: source 3 + 2 > 4, and dest 2 + 2 > 3.
  EXPECT_THROW(source->CopyRange(3, *dest, 0, 2), ERangeError);
  EXPECT_THROW(source->CopyRange(0, *dest, 2, 2), ERangeError);

  const IPtr<TSLMemoryBuffer> bytes = Memory({9, 9, 9, 9});
  // In a memory buffer the position and count are bytes: bytes 1 and 2 get the first two bytes of
  // 1.0, both zero.
  source->CopyRange(0, *bytes, 1, 2);
  EXPECT_EQ(BytesOf(*bytes), (std::vector<std::uint8_t>{9, 0, 0, 9}));
}

TEST(RealBuffer, IsEqualNeedsARealBufferWithTheSameItems) {
  const IPtr<TSLRealBuffer> real = Real({1, 2});
  EXPECT_TRUE(real->IsEqual(*Real({1, 2})));
  EXPECT_FALSE(real->IsEqual(*Real({1, 3})));
  // Sixteen bytes hold the two doubles exactly.
  const IPtr<TSLMemoryBuffer> sameBytes = Make<TSLMemoryBuffer>(16u);
  std::memcpy(sameBytes->ByteWrite(), real->Read(), 16);
  EXPECT_TRUE(sameBytes->IsEqual(*real));
  // Equality is one-sided: the memory buffer compares bytes and accepts the real buffer, but the
  // real buffer needs a real buffer.
  EXPECT_FALSE(real->IsEqual(*sameBytes));
}

TEST(RealBuffer, ASavedFileHoldsTheItemsAsLittleEndianDoublesOnly) {
  const ScratchFile file("real-layout");
  Real({1.0, -2.0, 0.5})->SaveToFile(file.Path());
  const std::vector<std::uint8_t> expected = {
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1.0
      0, 0, 0, 0, 0, 0, 0x00, 0xC0,  // -2.0
      0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // 0.5
  };
  EXPECT_EQ(file.Contents(), expected);

  const IPtr<TSLRealBuffer> two = TSLRealBuffer::CreateSize(2);
  // Loading fills as many items as the buffer has, here the first two of the three saved.
  two->LoadFromFile(file.Path());
  EXPECT_EQ(ItemsOf(*two), (Items{1.0, -2.0}));
  const IPtr<TSLRealBuffer> four = TSLRealBuffer::CreateValue(7, 4);
  // A four-item buffer finds only three items in the file; the read error comes after those three
  // were stored.
  EXPECT_THROW(four->LoadFromFile(file.Path()), EReadError);
  EXPECT_EQ(Items(four->Read(), four->Read() + 3), (Items{1.0, -2.0, 0.5}));
}

TEST(RealBuffer, AKeyedRoundTripRecreatesTheRegisteredClass) {
  const IPtr<TSLRealBuffer> source = Real({1.5, -2.5});
  source->AddCustom(Real({3}));
  source->GetSequenceStamp()->SetBufferNumber(4);
  // The node holds the items, the sequence stamp and the custom element.
  const runtime::SerialNode document = runtime::Serialize(*source);

  const IPtr<TSLRealBuffer> read = TSLRealBuffer::CreateSize(2);
  // The target is made with two items so the read items fit.
  runtime::Deserialize(document, *read);
  EXPECT_EQ(ItemsOf(*read), (Items{1.5, -2.5}));
  EXPECT_EQ(read->GetSequenceStamp()->GetBufferNumber(), 4);
  ASSERT_EQ(read->GetCustomCount(), 1);
  // A recreated element starts empty, and reading keeps a buffer's size.
  EXPECT_TRUE(read->GetCustom(0).As<TSLRealBuffer>());
}

}  // namespace
}  // namespace vx
