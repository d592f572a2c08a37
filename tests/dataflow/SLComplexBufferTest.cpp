// The complex buffer: counts and pointers of its operations, the mean of the
// absolute parts, the real buffers it hands out, normalisation of a shared
// buffer, and sources shorter than the buffer. The entries' own arithmetic is
// tested with the vector engine.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "BufferTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/SLComplexBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::ItemsOf;
using testing_buffers::Real;
using testing_buffers::Shared;
using Items = std::vector<TOWRealComplex>;

IPtr<TSLComplexBuffer> Complex(std::initializer_list<TOWRealComplex> items) {
  return testing_buffers::Of<TSLComplexBuffer>(items);
}

TEST(ComplexBuffer, TwoBufferOperationsWorkOnTheItemsBothHave) {
  struct Case {
    const char* name;
    std::function<void(TSLComplexBuffer&, TSLComplexBuffer&)> operation;
    Items result;  // [(1, 2), (3, 4), (5, 6), (7, 8)] op [(1, 1), (2, 0)]
  };
  const Case cases[] = {
      {"Add", &TSLComplexBuffer::Add, {{2, 3}, {5, 4}, {5, 6}, {7, 8}}},
      {"Subtract", &TSLComplexBuffer::Subtract, {{0, 1}, {1, 4}, {5, 6}, {7, 8}}},
      {"Multiply", &TSLComplexBuffer::Multiply, {{-1, 3}, {6, 8}, {5, 6}, {7, 8}}},
      {"Divide", &TSLComplexBuffer::Divide, {{1.5, 0.5}, {1.5, 2}, {5, 6}, {7, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLComplexBuffer> buffer = Complex({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    const IPtr<TSLComplexBuffer> sharer = TSLComplexBuffer::CreateEx(*buffer);
    c.operation(*buffer, *Complex({{1, 1}, {2, 0}}));
    EXPECT_EQ(ItemsIn(*buffer), c.result);
    EXPECT_EQ(ItemsIn(*sharer), (Items{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
  }
}

TEST(ComplexBuffer, ValueOperationsRunAlsoForANeutralValue) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{1, 2}});
  const IPtr<TSLComplexBuffer> sharer = TSLComplexBuffer::CreateEx(*buffer);
  buffer->AddValue(0, 0);
  EXPECT_FALSE(Shared(*buffer, *sharer));
  buffer->AddValue(1, -1);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{2, 1}}));
  buffer->SubtractValue(2, 0);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 1}}));
  buffer->MultiplyValue(0, 2);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{-2, 0}}));
  buffer->DivideValue(2, 0);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{-1, 0}}));
  buffer->DivideValue(0, 0);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{-1, 0}}));
}

TEST(ComplexBuffer, SetBufferTakesTheShorterOfItsTwoRealBuffers) {
  const IPtr<TSLComplexBuffer> buffer = TSLComplexBuffer::CreateSize(7);
  buffer->SetBuffer(*Real({1, 2, 3}), *Real({4, 5, 6, 7, 8}));
  EXPECT_EQ(ItemsIn(*buffer), (Items{{1, 4}, {2, 5}, {3, 6}}));
}

TEST(ComplexBuffer, FillsAndComparesWithAValue) {
  const IPtr<TSLComplexBuffer> buffer = TSLComplexBuffer::CreateValue(1.5, -2, 2);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{1.5, -2}, {1.5, -2}}));
  EXPECT_TRUE(buffer->IsEqualToValue({1.5, -2}));
  EXPECT_FALSE(buffer->IsEqualToValue({1.5, 2}));
  buffer->SetValue(TOWRealComplex{3, 3});
  EXPECT_EQ(ItemsIn(*TSLComplexBuffer::CreateValue({3, 3}, 2)), ItemsIn(*buffer));
  buffer->Zero();
  EXPECT_TRUE(buffer->IsEqualToValue({0, 0}));
  EXPECT_TRUE(TSLComplexBuffer::CreateSize(0)->IsEqualToValue({5, 5}));
  TOWRealComplex item{};
  buffer->GetItemProc(1, item);
  EXPECT_EQ(item, (TOWRealComplex{0, 0}));
}

TEST(ComplexBuffer, MeanIsTheMeanOfTheAbsoluteParts) {
  EXPECT_EQ(Complex({{1, -2}, {-3, 4}})->Mean(), (TOWRealComplex{2, 3}));
  EXPECT_EQ(TSLComplexBuffer::CreateSize(0)->Mean(), (TOWRealComplex{0, 0}));
}

TEST(ComplexBuffer, RealViewsAreNewRealBuffersOfTheSameLength) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{3, 4}, {0, -2}});
  EXPECT_EQ(ItemsOf(*buffer->GetReal()), (std::vector<double>{3, 0}));
  EXPECT_EQ(ItemsOf(*buffer->GetImaginary()), (std::vector<double>{4, -2}));
  EXPECT_EQ(ItemsOf(*buffer->Magnitude()), (std::vector<double>{5, 2}));
  EXPECT_EQ(ItemsOf(*buffer->PowerSpectrum()), (std::vector<double>{25, 4}));
  EXPECT_EQ(ItemsOf(*buffer->Phase()), (std::vector<double>{std::atan2(4.0, 3.0), -M_PI / 2}));
  EXPECT_EQ(buffer->Magnitude()->GetSize(), 2u);
  EXPECT_EQ(TSLComplexBuffer::CreateSize(0)->Magnitude()->GetSize(), 0u);
}

TEST(ComplexBuffer, NormalizeOfASharedBufferLeavesTheSharerItsItems) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{3, 2}});
  const IPtr<TSLComplexBuffer> sharer = TSLComplexBuffer::CreateEx(*buffer);
  buffer->Normalize({1, 0}, 2);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{1, 1}}));
  EXPECT_EQ(ItemsIn(*sharer), (Items{{3, 2}}));
  // A factor the entry refuses leaves the shared buffer as it was.
  buffer->Normalize({0, 0}, 0);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{1, 1}}));
  const IPtr<TSLComplexBuffer> from = TSLComplexBuffer::CreateSize(1);
  from->NormalizeFrom(*Complex({{5, 5}, {9, 9}}), {1, 1}, 4);
  EXPECT_EQ(ItemsIn(*from), (Items{{1, 1}}));
}

TEST(ComplexBuffer, PowersThresholdsAndDot) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{0, 2}, {3, 4}});
  EXPECT_EQ(buffer->Dot(*Complex({{1, 0}, {0, 1}})), (TOWRealComplex{-4, 5}));
  EXPECT_EQ(TSLComplexBuffer::CreateSize(0)->Dot(*buffer), (TOWRealComplex{0, 0}));
  buffer->Sqr();
  EXPECT_EQ(ItemsIn(*buffer), (Items{{-4, 0}, {-7, 24}}));
  buffer->Sqrt();
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 2}, {3, 4}}));
  buffer->Threshold(2.5, TSLThresholdType::ttGreaterThan);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 2}, {1.5, 2}}));
  buffer->SqrFrom(*Complex({{1, 1}}));
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 2}, {1.5, 2}}));
  buffer->SqrtFrom(*Complex({{-4, 0}, {0, 0}, {9, 9}}));
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 2}, {0, 0}}));
  buffer->ThresholdFrom(*Complex({{0, 1}, {0, 4}}), 2, TSLThresholdType::ttLessThan);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{0, 2}, {0, 4}}));
}

TEST(ComplexBuffer, OperationsReadingNItemsOfTheSourceRefuseAShorterOne) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{1, 0}, {2, 0}, {3, 0}});
  const IPtr<TSLComplexBuffer> shorter = Complex({{1, 0}});
  EXPECT_THROW(buffer->ThresholdFrom(*shorter, 1, TSLThresholdType::ttLessThan), ERangeError);
  EXPECT_THROW(buffer->AutoCorr(*shorter, TSLAutoCorrType::actNormal), ERangeError);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{1, 0}, {2, 0}, {3, 0}}));
}

TEST(ComplexBuffer, CorrelationsMayReadTheBufferItself) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{1, 0}, {2, 0}});
  buffer->AutoCorr(*buffer, TSLAutoCorrType::actNormal);
  EXPECT_EQ(ItemsIn(*buffer), (Items{{5, 0}, {2, 0}}));
  const IPtr<TSLComplexBuffer> biased = Complex({{1, 0}, {2, 0}});
  biased->AutoCorr(*Complex({{1, 0}, {2, 0}, {7, 0}}), TSLAutoCorrType::actBiased);
  EXPECT_EQ(ItemsIn(*biased), (Items{{2.5, 0}, {1, 0}}));
  const IPtr<TSLComplexBuffer> cross = Complex({{1, 0}, {2, 0}});
  cross->CrossCorr(*cross, *Complex({{1, 0}}), 0);
  EXPECT_EQ(ItemsIn(*cross), (Items{{1, 0}, {0, 0}}));
}

TEST(ComplexBuffer, IsEqualNeedsAComplexBuffer) {
  const IPtr<TSLComplexBuffer> buffer = Complex({{1, 2}});
  EXPECT_TRUE(buffer->IsEqual(*Complex({{1, 2}})));
  EXPECT_FALSE(buffer->IsEqual(*Real({1, 2})));
  const IPtr<TSLComplexBuffer> universal = TSLComplexBuffer::CreateUniversal(Real({1, 2}));
  EXPECT_EQ(ItemsIn(*universal), (Items{{1, 2}}));
}

}  // namespace
}  // namespace vx
