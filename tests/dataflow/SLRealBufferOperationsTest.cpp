// What the real buffer adds to its vector entries: counts and ranges,
// copy-on-write before writing, the zero-divisor replacement, aliasing of a
// source with the buffer itself and empty buffers. The entries' own arithmetic
// is tested with the vector engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_buffers::ItemsOf;
using testing_buffers::Real;
using Items = std::vector<double>;
using Operation = std::function<void(TSLRealBuffer&)>;

// The sentinel that the restricted range extremes skip.
constexpr double kMissing = TSLRealBuffer::kMissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each two-buffer operation changes only the receiver's items that the source also has; the
// receiver's extra items stay and a longer source's extra items go unread.
TEST(RealBufferOperations, TwoBufferOperationsWorkOnTheItemsBothHave) {
  struct Case {
    const char* name;
    std::function<void(TSLRealBuffer&, TSLRealBuffer&)> operation;
    Items shortIntoLong;  // [1, 2, 3] into [10, 20, 30, 40, 50]
    Items longIntoShort;  // [10, 20, 30, 40, 50] into [1, 2, 3]
  };
  const Case cases[] = {
      {"Add", &TSLRealBuffer::Add, {11, 22, 33, 40, 50}, {11, 22, 33}},
      {"Subtract", &TSLRealBuffer::Subtract, {9, 18, 27, 40, 50}, {-9, -18, -27}},
      {"Multiply", &TSLRealBuffer::Multiply, {10, 40, 90, 40, 50}, {10, 40, 90}},
      {"Divide", &TSLRealBuffer::Divide, {10, 10, 10, 40, 50}, {0.1, 0.1, 0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLRealBuffer> shortOne = Real({1, 2, 3});
    const IPtr<TSLRealBuffer> longOne = Real({10, 20, 30, 40, 50});
    // The sharer holds the same storage as longOne, so it shows whether the operation copied
    // before writing.
    const IPtr<TSLRealBuffer> longSharer = TSLRealBuffer::CreateEx(*longOne);
    // Short into long writes only items 0 to 2 of longOne, e.g. Add gives 10+1, 20+2, 30+3, then
    // 40 and 50 unchanged.
    c.operation(*longOne, *shortOne);
    EXPECT_EQ(ItemsOf(*longOne), c.shortIntoLong);
    // longSharer still sees the old items, so longOne got its own storage before the write.
    EXPECT_EQ(ItemsOf(*longSharer), (Items{10, 20, 30, 40, 50}));
    EXPECT_EQ(ItemsOf(*shortOne), (Items{1, 2, 3}));
    // The source here is the untouched sharer, so long into short reads only 10, 20 and 30; Divide
    // gives 1/10 = 0.1 three times.
    c.operation(*shortOne, *longSharer);
    EXPECT_EQ(ItemsOf(*shortOne), c.longIntoShort);
  }
}

TEST(RealBufferOperations, DivideReplacesTheQuotientsOfZeroDivisors) {
  const IPtr<TSLRealBuffer> buffer = Real({2, -2, 0, 6});
  // A zero divisor raises no error; the expected values show a dividend of 0 over 0 giving 0, and
  // 6 / 3 an ordinary 2.
  buffer->Divide(*Real({0, 0, 0, 3}));
  EXPECT_EQ(ItemsOf(*buffer), (Items{1e15, -1e14, 0, 2}));
  const IPtr<TSLRealBuffer> nan = Real({kNaN});
  nan->Divide(*Real({2}));
  EXPECT_TRUE(std::isnan(nan->GetItem(0)));  // no zero divisor: the quotient stays
}

TEST(RealBufferOperations, ABufferDividedByItselfFindsItsZeroDivisors) {
  const IPtr<TSLRealBuffer> buffer = Real({0, 4, -3});
  // The divisor is the buffer itself, yet item 0 still takes the zero-divisor result 0 rather than
  // a value computed from an already overwritten item; 4/4 and −3/−3 give 1.
  buffer->Divide(*buffer);
  EXPECT_EQ(ItemsOf(*buffer), (Items{0, 1, 1}));
}

TEST(RealBufferOperations, ValueOperationsSkipTheirIdentityWithoutCopying) {
  struct Case {
    const char* name;
    Operation operation;
    // Subtracting and adding 0, multiplying and dividing by 1, and DivideValue(0) leave the buffer
    // alone; the other values write.
    Items result;  // from [2, 4]; empty: left alone and still shared
  };
  const Case cases[] = {
      {"AddValue(0)", [](TSLRealBuffer& b) { b.AddValue(0); }, {}},
      {"SubtractValue(0)", [](TSLRealBuffer& b) { b.SubtractValue(0); }, {}},
      {"MultiplyValue(1)", [](TSLRealBuffer& b) { b.MultiplyValue(1); }, {}},
      {"DivideValue(1)", [](TSLRealBuffer& b) { b.DivideValue(1); }, {}},
      {"DivideValue(0)", [](TSLRealBuffer& b) { b.DivideValue(0); }, {}},
      {"AddValue(1)", [](TSLRealBuffer& b) { b.AddValue(1); }, {3, 5}},
      {"SubtractValue(1)", [](TSLRealBuffer& b) { b.SubtractValue(1); }, {1, 3}},
      {"MultiplyValue(0)", [](TSLRealBuffer& b) { b.MultiplyValue(0); }, {0, 0}},
      {"DivideValue(4)", [](TSLRealBuffer& b) { b.DivideValue(4); }, {0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLRealBuffer> buffer = Real({2, 4});
    const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
    c.operation(*buffer);
    // Skipped operations keep the container shared; writing ones must have moved the buffer to its
    // own container.
    EXPECT_EQ(buffer->DataContainer() == sharer->DataContainer(), c.result.empty());
    EXPECT_EQ(ItemsOf(*buffer), c.result.empty() ? (Items{2, 4}) : c.result);
    // The sharer keeps {2, 4} in every case.
    EXPECT_EQ(ItemsOf(*sharer), (Items{2, 4}));
  }
}

TEST(RealBufferOperations, ThresholdReplacesTheValuesOnTheChosenSide) {
  const IPtr<TSLRealBuffer> greater = Real({1, 2, 3});
  // ttGreaterThan replaces each item above the level by the level: 2 and 3 become 1.5, while 1
  // stays; ttLessThan does the opposite.
  greater->Threshold(1.5, TSLThresholdType::ttGreaterThan);
  EXPECT_EQ(ItemsOf(*greater), (Items{1, 1.5, 1.5}));
  const IPtr<TSLRealBuffer> less = Real({1, 2, 3});
  less->Threshold(1.5, TSLThresholdType::ttLessThan);
  EXPECT_EQ(ItemsOf(*less), (Items{1.5, 2, 3}));
  const IPtr<TSLRealBuffer> from = TSLRealBuffer::CreateSize(2);
  // The two-item receiver reads only 0 and 5 of the source; 5 is above 4 and becomes 4, and 9 is
  // never read.
  from->ThresholdFrom(*Real({0, 5, 9}), 4, TSLThresholdType::ttGreaterThan);
  EXPECT_EQ(ItemsOf(*from), (Items{0, 4}));
}

// Each operation reads as many source items as the receiver has, three here, so a two-item source
// raises ERangeError before any item is written.
TEST(RealBufferOperations, OperationsReadingNItemsOfTheSourceRefuseAShorterOne) {
  const Operation operations[] = {
      [](TSLRealBuffer& b) {
        b.ThresholdFrom(*Real({1, 2}), 0, TSLThresholdType::ttLessThan);
      },
      [](TSLRealBuffer& b) {
        b.Norm(*Real({1, 2}), TSLNormType::ntL1Norm);
      },
      [](TSLRealBuffer& b) {
        b.AutoCorr(*Real({1, 2}), TSLAutoCorrType::actNormal);
      },
  };
  for (const Operation& operation : operations) {
    const IPtr<TSLRealBuffer> buffer = Real({7, 8, 9});
    EXPECT_THROW(operation(*buffer), ERangeError);
    EXPECT_EQ(ItemsOf(*buffer), (Items{7, 8, 9}));
  }
}

TEST(RealBufferOperations, FromOperationsWriteTheItemsBothHave) {
  const IPtr<TSLRealBuffer> buffer = Real({7, 8, 9});
  // SqrFrom writes only the two items the source has: (−2)² and 3², leaving 9 in item 2.
  buffer->SqrFrom(*Real({-2, 3}));
  EXPECT_EQ(ItemsOf(*buffer), (Items{4, 9, 9}));
  // A longer source is cut to the receiver's three items; −8 is not used.
  buffer->AbsFrom(*Real({-5, -6, -7, -8}));
  EXPECT_EQ(ItemsOf(*buffer), (Items{5, 6, 7}));
  // Taking the square root from itself reads each item before writing it.
  buffer->SqrtFrom(*buffer);
  EXPECT_EQ(buffer->GetItem(0), std::sqrt(5.0));
}

TEST(RealBufferOperations, ToShortKeepsTheLowBitsOfTheRoundedOrTruncatedValue) {
  struct Case {
    double value;
    bool round;
    std::int16_t expected;
  };
  // Rounding sends halves to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2); 40000 keeps its low
  // 16 bits, 40000 − 65536 = −25536, and NaN gives 0.
  const Case cases[] = {
      {0.5, true, 0},    {1.5, true, 2},     {-0.5, true, 0},       {2.5, true, 2},
      {1.9, false, 1},   {-1.9, false, -1},  {40000, true, -25536}, {kNaN, true, 0},
      {kNaN, false, 0},  {1e300, false, -1},  // saturated to 2^63 - 1
      {-1e300, true, 0},                      // saturated to -2^63
  };
  for (const Case& c : cases) {
    // 99 is a starting value that no case expects, so every case shows a write happened.
    std::int16_t out = 99;
    Real({c.value})->ToShort(&out, c.round);
    EXPECT_EQ(out, c.expected) << c.value << (c.round ? " rounded" : " truncated");
  }
}

TEST(RealBufferOperations, ConversionsToAndFromCallerMemoryCoverEveryItem) {
  const IPtr<TSLRealBuffer> buffer = Real({1.5, -2.5, 3e9});
  std::int32_t ints[3];
  // Unlike ToShort's low bits, 3e9 comes out as the 32-bit maximum; 1.5 rounds to 2 and −2.5 to
  // −2.
  buffer->ToInt(ints, true);
  EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 3),
            (std::vector<std::int32_t>{2, -2, 2147483647}));
  // Truncation drops the fractions: 1.5 → 1, −2.5 → −2.
  buffer->ToInt(ints, false);
  EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 3),
            (std::vector<std::int32_t>{1, -2, 2147483647}));
  float singles[3];
  buffer->ToSingle(singles);
  EXPECT_EQ(singles[1], -2.5f);

  const IPtr<TSLRealBuffer> target = Real({0, 0});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*target);
  const std::int16_t shorts[] = {-7, 8};
  // Writing from caller memory gives the shared target its own storage, so the sharer keeps {0,
  // 0}.
  target->FromShort(shorts);
  EXPECT_EQ(ItemsOf(*target), (Items{-7, 8}));
  EXPECT_EQ(ItemsOf(*sharer), (Items{0, 0}));
  const std::int32_t moreInts[] = {5, -6};
  target->FromInt(moreInts);
  EXPECT_EQ(ItemsOf(*target), (Items{5, -6}));
  const float moreSingles[] = {0.25f, 8.0f};
  target->FromSingle(moreSingles);
  EXPECT_EQ(ItemsOf(*target), (Items{0.25, 8}));
}

TEST(RealBufferOperations, NormalizeWorksInPlaceAlsoOnASharedBuffer) {
  const IPtr<TSLRealBuffer> buffer = Real({2, 6, 10});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  // The items become (x − 2) / 4: 2, 6, 10 give 0, 1, 2, in new storage while the sharer keeps the
  // old.
  buffer->Normalize(2, 4);
  EXPECT_EQ(ItemsOf(*buffer), (Items{0, 1, 2}));
  EXPECT_EQ(ItemsOf(*sharer), (Items{2, 6, 10}));
  // The buffer now owns its storage, so the second Normalize works in place and the live buffer
  // count stays the same.
  const std::int32_t live = TSLGenericBuffer::LiveBufferCount();
  buffer->Normalize(1, 2);
  // (x − 1) / 2 on 0, 1, 2 gives −0.5, 0, 0.5.
  EXPECT_EQ(ItemsOf(*buffer), (Items{-0.5, 0, 0.5}));
  EXPECT_EQ(TSLGenericBuffer::LiveBufferCount(), live);
}

TEST(RealBufferOperations, NormalizeByAnUnusableFactorKeepsTheItems) {
  const IPtr<TSLRealBuffer> buffer = Real({2, 6});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  // A factor of 0 and a subnormal factor of 1e-310 are both refused; the items and the shared
  // container stay.
  buffer->Normalize(1, 0);
  buffer->Normalize(1, 1e-310);
  EXPECT_EQ(ItemsOf(*buffer), (Items{2, 6}));
  EXPECT_EQ(buffer->DataContainer(), sharer->DataContainer());
}

TEST(RealBufferOperations, CorrelationsOfTheBufferWithItselfReadTheOldItems) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  // The lags read the old items even though the result goes into the same buffer: 1·1+2·2+3·3 =
  // 14, 1·2+2·3 = 8, 1·3 = 3.
  buffer->AutoCorr(*buffer, TSLAutoCorrType::actNormal);
  EXPECT_EQ(ItemsOf(*buffer), (Items{14, 8, 3}));

  const IPtr<TSLRealBuffer> unbiased = TSLRealBuffer::CreateSize(3);
  // Only three source items are read, so 100 is unused; each lag sum is divided by its number of
  // products: 14/3, 8/2 = 4, 3/1 = 3.
  unbiased->AutoCorr(*Real({1, 2, 3, 100}), TSLAutoCorrType::actUnbiased);
  EXPECT_DOUBLE_EQ(unbiased->GetItem(0), 14.0 / 3);
  EXPECT_DOUBLE_EQ(unbiased->GetItem(1), 4);
  EXPECT_DOUBLE_EQ(unbiased->GetItem(2), 3);

  const IPtr<TSLRealBuffer> cross = Real({1, 2, 3});
  // Using the old {1, 2, 3}: 1·1+2·2 = 5, 1·2+2·3 = 8, and 1·3 = 3 where 2 has no partner.
  cross->CrossCorr(*Real({1, 2}), *cross, 0);
  EXPECT_EQ(ItemsOf(*cross), (Items{5, 8, 3}));
}

TEST(RealBufferOperations, ConvolveResizesToTheFullConvolution) {
  const IPtr<TSLRealBuffer> buffer = Real({9});
  // The one-item receiver is resized to 3 + 2 − 1 = 4 items: 1, 1+2, 2+3, 3.
  buffer->Convolve(*Real({1, 2, 3}), *Real({1, 1}));
  EXPECT_EQ(ItemsOf(*buffer), (Items{1, 3, 5, 3}));
  const IPtr<TSLRealBuffer> self = Real({1, 2});
  self->Convolve(*self, *Real({2}));
  EXPECT_EQ(ItemsOf(*self), (Items{2, 4}));
  // {2, 4} with itself: 2·2 = 4, 2·4+4·2 = 16, 4·4 = 16.
  self->Convolve(*self, *self);
  EXPECT_EQ(ItemsOf(*self), (Items{4, 16, 16}));
  // Convolving with an empty buffer leaves no items.
  self->Convolve(*self, *Make<TSLRealBuffer>());
  EXPECT_EQ(self->GetSize(), 0u);
}

TEST(RealBufferOperations, StatisticsAndDotOfEmptyBuffersAreZero) {
  const IPtr<TSLRealBuffer> empty = Make<TSLRealBuffer>();
  const IPtr<TSLRealBuffer> one = Real({5});
  // No items, or one item for the standard deviation, give 0 instead of a division by zero.
  EXPECT_EQ(empty->Mean(), 0);
  EXPECT_EQ(one->StdDev(), 0);
  EXPECT_EQ(empty->Dot(*one), 0);
  EXPECT_EQ(empty->GetMinValue(), 0);
  EXPECT_EQ(empty->Max(), 0);
  std::int32_t index = 7;
  // The empty min index returns value 0 and sets the index to 0, replacing the 7.
  EXPECT_EQ(empty->GetMinIndex(index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(empty->IsEqualToValue(3));
  // Fills and the generator on an empty buffer write nothing and keep size 0.
  empty->Zero();
  empty->SetValue(1);
  empty->VectorJaehne(1);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(RealBufferOperations, ExtremesAndTheirIndexes) {
  std::int32_t index = -1;
  // Ties go to the first index: 1 first appears at index 1, and 2 at index 0.
  EXPECT_EQ(Real({3, 1, 1})->GetMinIndex(index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Real({2, 2})->GetMaxIndex(index), 2);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Real({4, -1, 7})->Min(), -1);
  EXPECT_EQ(Real({4, -1, 7})->Max(), 7);
  // Only the items both have are multiplied: 1·4 + 2·5 = 14.
  EXPECT_EQ(Real({1, 2, 3})->Dot(*Real({4, 5})), 14);
  // 2 is the largest of |1−2|, |2−2| and |3−5|; the source's fourth item is not read.
  EXPECT_EQ(Real({1, 2, 3})->Norm(*Real({2, 2, 5, 9}), TSLNormType::ntCNorm), 2);
}

TEST(RealBufferOperations, RangeExtremesClipTheirIndexes) {
  const IPtr<TSLRealBuffer> buffer = Real({5, 1, 4, 0, 3});
  struct Case {
    std::int32_t begin, end;
    double min, max, minRestricted, maxRestricted;
  };
  const Case cases[] = {
      {0, 5, 0, 5, 0, 5},   // all items; the restricted end is cut to 4
      {1, 3, 1, 4, 0, 4},   // [1, 3) and [1, 3]
      {-5, 1, 5, 5, 1, 5},  // negative begin becomes 0
      {7, 9, 3, 3, 3, 3},   // begin cut to the last item
      {3, 1, 0, 0, 0, 0},   // reversed: no item
      {2, 2, 0, 0, 4, 4},   // empty for the half-open range only
      {0, -3, 0, 0, 5, 5},  // negative end becomes 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end);
    EXPECT_EQ(buffer->GetMin(c.begin, c.end), c.min);
    EXPECT_EQ(buffer->GetMax(c.begin, c.end), c.max);
    EXPECT_EQ(buffer->GetMinRestricted(c.begin, c.end), c.minRestricted);
    EXPECT_EQ(buffer->GetMaxRestricted(c.begin, c.end), c.maxRestricted);
  }
}

TEST(RealBufferOperations, RangeExtremesOfAnEmptyBufferAreZeroWithoutReading) {
  const IPtr<TSLRealBuffer> empty = Make<TSLRealBuffer>();
  // Neither valid nor negative nor past-the-end ranges read from an empty buffer; each extreme is
  // 0.
  for (const auto& [begin, end] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{-1, -1}}) {
    EXPECT_EQ(empty->GetMin(begin, end), 0);
    EXPECT_EQ(empty->GetMax(begin, end), 0);
    EXPECT_EQ(empty->GetMinRestricted(begin, end), 0);
    EXPECT_EQ(empty->GetMaxRestricted(begin, end), 0);
  }
}

TEST(RealBufferOperations, RestrictedExtremesSkipTheMissingValueSentinels) {
  const IPtr<TSLRealBuffer> buffer = Real({-kMissing, 5, kMissing, 3});
  // The end 4 is cut to 3, and both sentinels are skipped, leaving 5 and 3; the maximum is 5.
  EXPECT_EQ(buffer->GetMaxRestricted(0, 4), 5);
  EXPECT_EQ(buffer->GetMinRestricted(0, 4), 0);  // the sentinel first item starts it at 0
  // Starting at item 1 the first item read is 5, not a sentinel, so the minimum of 5 and 3 is 3.
  EXPECT_EQ(buffer->GetMinRestricted(1, 3), 3);
  EXPECT_EQ(Real({kMissing, -2})->GetMinRestricted(0, 1), -2);
  // The starting value 0 stays the maximum since −2 is smaller.
  EXPECT_EQ(Real({-kMissing, -2})->GetMaxRestricted(0, 1), 0);
}

TEST(RealBufferOperations, GeneratorsAndFillsOverwriteASharedBufferWithoutTouchingTheSharer) {
  const IPtr<TSLRealBuffer> one = Real({5});
  one->VectorJaehne(1);
  EXPECT_EQ(ItemsOf(*one), Items{0});
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  // SetValue and Zero give the shared buffer its own storage before writing, so the sharer still
  // holds {1, 2, 3}.
  buffer->SetValue(8);
  EXPECT_TRUE(buffer->IsEqualToValue(8));
  buffer->Zero();
  EXPECT_TRUE(buffer->IsEqualToValue(0));
  EXPECT_FALSE(sharer->IsEqualToValue(0));
  EXPECT_EQ(ItemsOf(*sharer), (Items{1, 2, 3}));
}

}  // namespace
}  // namespace vx
