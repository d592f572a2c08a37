// The integer buffer: its operations' counts, saturation, shifts and
// remainders, the division cases that must not trap, the neutral values that
// leave a shared buffer alone, and its place in the buffer family.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "TypedBufferTesting.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Serialization.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::Shared;
using Items = std::vector<std::int32_t>;
using Operation = std::function<void(TSLIntegerBuffer&)>;

// Builds an integer buffer holding the given items through the shared helper.
IPtr<TSLIntegerBuffer> Ints(std::initializer_list<std::int32_t> items) {
  return testing_buffers::Of<TSLIntegerBuffer>(items);
}

// Each pairwise operation runs over the shorter of the two lengths: extra left items stay
// unchanged and extra right items are ignored. The left buffer has a sharer, so the operation must
// copy before writing, and the right buffer is never changed.
TEST(IntegerBuffer, TwoBufferOperationsWorkOnTheItemsBothHave) {
  struct Case {
    const char* name;
    std::function<void(TSLIntegerBuffer&, TSLIntegerBuffer&)> operation;
    Items left, right, result;
  };
  // Worked cases: 65536 × 65536 is 2^32 and saturates to INT_MAX, while 7/2, 5/2 and -5/2 round to
  // 4, 2 and -2. A shift count of 33 acts as 1 and 35 as 3. -8 shifted right by 1 with zeros in
  // gives 0x7FFFFFFC.
  const Case cases[] = {
      {"Add saturates", &TSLIntegerBuffer::Add, {INT_MAX, 5, 9}, {1, -7}, {INT_MAX, -2, 9}},
      {"Subtract saturates", &TSLIntegerBuffer::Subtract, {INT_MIN, 5}, {1, 7, 3}, {INT_MIN, -2}},
      {"Multiply saturates",
       &TSLIntegerBuffer::Multiply,
       {65536, -3, 4},
       {65536, 5},
       {INT_MAX, -15, 4}},
      {"Divide rounds halves to even",
       &TSLIntegerBuffer::Divide,
       {7, 5, -5, 9},
       {2, 2, 2},
       {4, 2, -2, 9}},
      {"ModBuffer keeps the dividend's sign",
       &TSLIntegerBuffer::ModBuffer,
       {7, -7, 8},
       {3, 3},
       {1, -1, 8}},
      {"AndBuffer", &TSLIntegerBuffer::AndBuffer, {0b1100, -1}, {0b1010, 0x0F0F}, {0b1000, 0x0F0F}},
      {"OrBuffer", &TSLIntegerBuffer::OrBuffer, {0b1100, 0}, {0b1010, INT_MIN}, {0b1110, INT_MIN}},
      {"XorBuffer", &TSLIntegerBuffer::XorBuffer, {0b1100, -1}, {0b1010, -1}, {0b0110, 0}},
      {"LShift uses the low 5 bits of each count",
       &TSLIntegerBuffer::LShift,
       {1, 1, 3},
       {33, 31, 4},
       {2, INT_MIN, 48}},
      {"RShift shifts zeros in", &TSLIntegerBuffer::RShift, {-8, 64}, {1, 35}, {2147483644, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLIntegerBuffer> left = TSLIntegerBuffer::CreateData(c.left.data(), c.left.size());
    const IPtr<TSLIntegerBuffer> right =
        TSLIntegerBuffer::CreateData(c.right.data(), c.right.size());
    // Shares left's storage, so the check below shows that the operation split off a copy first.
    const IPtr<TSLIntegerBuffer> sharer = TSLIntegerBuffer::CreateEx(*left);
    c.operation(*left, *right);
    EXPECT_EQ(ItemsIn(*left), c.result);
    EXPECT_EQ(ItemsIn(*sharer), c.left);
    EXPECT_EQ(ItemsIn(*right), c.right);
  }
}

// Division by zero goes to the limit of the dividend's sign: 5 gives INT_MAX, -5 gives INT_MIN and
// 0 stays 0. INT_MIN / -1 has no int result and gives INT_MAX. Remainders by -1 are 0, both by
// value and pairwise.
TEST(IntegerBuffer, DivisionsByZeroAndOfTheSmallestByMinusOneDoNotTrap) {
  const IPtr<TSLIntegerBuffer> divided = Ints({5, -5, 0, INT_MIN});
  divided->Divide(*Ints({0, 0, 0, -1}));
  EXPECT_EQ(ItemsIn(*divided), (Items{INT_MAX, INT_MIN, 0, INT_MAX}));

  const IPtr<TSLIntegerBuffer> quotients = Ints({INT_MIN, 7});
  quotients->DivideValue(-1);
  EXPECT_EQ(ItemsIn(*quotients), (Items{INT_MAX, -7}));

  const IPtr<TSLIntegerBuffer> remainders = Ints({INT_MIN, 7});
  remainders->ModValue(-1);
  EXPECT_EQ(ItemsIn(*remainders), (Items{0, 0}));
  const IPtr<TSLIntegerBuffer> pairwise = Ints({INT_MIN});
  pairwise->ModBuffer(*Ints({-1}));
  EXPECT_EQ(ItemsIn(*pairwise), (Items{0}));
}

// ModBuffer works through the items in order and throws EDivByZero at the first zero divisor. By
// then 7 % 4 = 3 is already stored, while 8 and 9 stay. ModValue(0) throws as well, except on an
// empty buffer where no item is computed.
TEST(IntegerBuffer, ARemainderByZeroIsADivisionErrorAfterTheItemsBeforeIt) {
  const IPtr<TSLIntegerBuffer> buffer = Ints({7, 8, 9});
  EXPECT_THROW(buffer->ModBuffer(*Ints({4, 0, 2})), EDivByZero);
  EXPECT_EQ(ItemsIn(*buffer), (Items{3, 8, 9}));
  EXPECT_THROW(buffer->ModValue(0), EDivByZero);
  EXPECT_NO_THROW(TSLIntegerBuffer::CreateSize(0)->ModValue(0));
}

// A neutral argument makes the call return without copying, so the buffer stays shared; an empty
// result in a case marks this. DivideValue(0) is skipped in the same way. SubtractValue(0) and
// LShiftValue(-1) still copy although no item changes.
TEST(IntegerBuffer, ValueOperationsSkipTheirNeutralValueWithoutCopying) {
  struct Case {
    const char* name;
    Operation operation;
    Items result;  // from [7, -7]; empty: left alone and still shared
  };
  // RShiftValue is arithmetic, unlike RShift: -7 >> 1 gives -4, and a count of 40 gives 0 and -1
  // as if fully shifted. AddValue(INT_MAX) saturates 7 + INT_MAX to INT_MAX.
  const Case cases[] = {
      {"AndValue(-1)", [](TSLIntegerBuffer& b) { b.AndValue(-1); }, {}},
      {"OrValue(0)", [](TSLIntegerBuffer& b) { b.OrValue(0); }, {}},
      {"XorValue(0)", [](TSLIntegerBuffer& b) { b.XorValue(0); }, {}},
      {"AddValue(0)", [](TSLIntegerBuffer& b) { b.AddValue(0); }, {}},
      {"MultiplyValue(1)", [](TSLIntegerBuffer& b) { b.MultiplyValue(1); }, {}},
      {"DivideValue(1)", [](TSLIntegerBuffer& b) { b.DivideValue(1); }, {}},
      {"DivideValue(0)", [](TSLIntegerBuffer& b) { b.DivideValue(0); }, {}},
      {"LShiftValue(0)", [](TSLIntegerBuffer& b) { b.LShiftValue(0); }, {}},
      {"RShiftValue(0)", [](TSLIntegerBuffer& b) { b.RShiftValue(0); }, {}},
      {"SubtractValue(0) always runs", [](TSLIntegerBuffer& b) { b.SubtractValue(0); }, {7, -7}},
      {"AddValue(INT_MAX)",
       [](TSLIntegerBuffer& b) { b.AddValue(INT_MAX); },
       {INT_MAX, INT_MAX - 7}},
      {"SubtractValue(3)", [](TSLIntegerBuffer& b) { b.SubtractValue(3); }, {4, -10}},
      {"MultiplyValue(-2)", [](TSLIntegerBuffer& b) { b.MultiplyValue(-2); }, {-14, 14}},
      {"DivideValue(2) truncates", [](TSLIntegerBuffer& b) { b.DivideValue(2); }, {3, -3}},
      {"ModValue(4)", [](TSLIntegerBuffer& b) { b.ModValue(4); }, {3, -3}},
      {"AndValue(6)", [](TSLIntegerBuffer& b) { b.AndValue(6); }, {6, 0}},
      {"OrValue(8)", [](TSLIntegerBuffer& b) { b.OrValue(8); }, {15, -7}},
      {"XorValue(-1)", [](TSLIntegerBuffer& b) { b.XorValue(-1); }, {-8, 6}},
      {"LShiftValue(2)", [](TSLIntegerBuffer& b) { b.LShiftValue(2); }, {28, -28}},
      {"RShiftValue(1) is arithmetic", [](TSLIntegerBuffer& b) { b.RShiftValue(1); }, {3, -4}},
      {"RShiftValue(40) leaves the sign", [](TSLIntegerBuffer& b) { b.RShiftValue(40); }, {0, -1}},
      {"LShiftValue(-1) changes no item", [](TSLIntegerBuffer& b) { b.LShiftValue(-1); }, {7, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLIntegerBuffer> buffer = Ints({7, -7});
    const IPtr<TSLIntegerBuffer> sharer = TSLIntegerBuffer::CreateEx(*buffer);
    c.operation(*buffer);
    // The buffer must still be shared exactly when the case expects it to be left alone.
    EXPECT_EQ(Shared(*buffer, *sharer), c.result.empty());
    EXPECT_EQ(ItemsIn(*buffer), c.result.empty() ? (Items{7, -7}) : c.result);
    EXPECT_EQ(ItemsIn(*sharer), (Items{7, -7}));
  }
}

// A buffer with no sharer is divided in its own block, so the read pointer is unchanged.
TEST(IntegerBuffer, DivideValueWorksInPlaceOnAPrivateBuffer) {
  const IPtr<TSLIntegerBuffer> buffer = Ints({9, -9});
  const std::int32_t* before = buffer->Read();
  buffer->DivideValue(3);
  EXPECT_EQ(buffer->Read(), before);
  EXPECT_EQ(ItemsIn(*buffer), (Items{3, -3}));
}

// After item 1 is set to 6, Dot with [1, 2] uses only the first two items: -4·1 + 6·2 = 8. An
// empty buffer reports 0 for min, max and Dot, and IsEqualToValue holds for any value.
TEST(IntegerBuffer, FillsAndMeasures) {
  const IPtr<TSLIntegerBuffer> buffer = TSLIntegerBuffer::CreateValue(-4, 3);
  EXPECT_EQ(ItemsIn(*buffer), (Items{-4, -4, -4}));
  EXPECT_TRUE(buffer->IsEqualToValue(-4));
  buffer->SetItem(1, 6);
  EXPECT_FALSE(buffer->IsEqualToValue(-4));
  EXPECT_EQ(buffer->GetMinValue(), -4);
  EXPECT_EQ(buffer->GetMaxValue(), 6);
  EXPECT_EQ(buffer->Dot(*Ints({1, 2})), 8);
  EXPECT_EQ(buffer->Dot(*Ints({INT_MAX, INT_MAX})), INT_MAX);  // held within the range
  buffer->Zero();
  EXPECT_EQ(ItemsIn(*buffer), (Items{0, 0, 0}));

  const IPtr<TSLIntegerBuffer> empty = TSLIntegerBuffer::CreateSize(0);
  EXPECT_EQ(empty->GetMinValue(), 0);
  EXPECT_EQ(empty->GetMaxValue(), 0);
  EXPECT_EQ(empty->Dot(*buffer), 0);
  EXPECT_TRUE(empty->IsEqualToValue(1));
}

// CreateUniversal reads the 8 bytes of a block buffer as the items 1 and 2 in the same storage.
// IsEqual is still false against the block buffer, since it compares only with integer buffers. A
// null source throws EIntfCastError.
TEST(IntegerBuffer, SharesStorageWithAnyMemoryBufferAndComparesOnlyWithIntegers) {
  const IPtr<TSLBlockBuffer> bytes = testing_buffers::Of<TSLBlockBuffer>({1, 0, 0, 0, 2, 0, 0, 0});
  const IPtr<TSLIntegerBuffer> universal = TSLIntegerBuffer::CreateUniversal(bytes);
  EXPECT_TRUE(Shared(*universal, *bytes));
  EXPECT_EQ(ItemsIn(*universal), (Items{1, 2}));
  EXPECT_FALSE(universal->IsEqual(*bytes));
  EXPECT_TRUE(universal->IsEqual(*Ints({1, 2})));
  EXPECT_THROW(TSLIntegerBuffer::CreateUniversal(IPtr<ISLData>()), EIntfCastError);
}

// Into another integer buffer the offsets and count are items: 2 and 3 go to items 2 and 3. Into a
// block buffer they are bytes: the first two bytes, 1 and 0, land at bytes 1 and 2.
TEST(IntegerBuffer, CopyRangeCountsItemsIntoAnIntegerBufferAndBytesIntoAnyOther) {
  const IPtr<TSLIntegerBuffer> source = Ints({1, 2, 3});
  const IPtr<TSLIntegerBuffer> target = Ints({0, 0, 0, 0});
  source->CopyRange(1, *target, 2, 2);
  EXPECT_EQ(ItemsIn(*target), (Items{0, 0, 2, 3}));
  const IPtr<TSLBlockBuffer> block = TSLBlockBuffer::CreateValue(4, 9);
  source->CopyRange(0, *block, 1, 2);
  EXPECT_EQ(ItemsIn(*block), (std::vector<std::uint8_t>{9, 1, 0, 9}));
}

// INT_MIN checks that the sign bit survives the keyed round trip.
TEST(IntegerBuffer, AKeyedRoundTripRestoresTheItems) {
  const IPtr<TSLIntegerBuffer> source = Ints({INT_MIN, 5});
  const runtime::SerialNode document = runtime::Serialize(*source);
  const IPtr<TSLIntegerBuffer> read = TSLIntegerBuffer::CreateSize(2);
  runtime::Deserialize(document, *read);
  EXPECT_EQ(ItemsIn(*read), (Items{INT_MIN, 5}));
}

}  // namespace
}  // namespace vx
