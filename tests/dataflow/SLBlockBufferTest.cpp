// The block buffer: byte arithmetic, appending and removing byte runs with
// copy-on-write, the universal constructor that copies any buffer's bytes, and
// its range errors.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "BufferTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::Real;
using testing_buffers::Shared;
using Bytes = std::vector<std::uint8_t>;

// Builds a block buffer holding exactly the listed bytes.
IPtr<TSLBlockBuffer> Block(std::initializer_list<std::uint8_t> bytes) {
  return testing_buffers::Of<TSLBlockBuffer>(bytes);
}

TEST(BlockBuffer, ArithmeticHoldsTheBytesWithinTheirRangeOnTheBytesBothHave) {
  struct Case {
    const char* name;
    std::function<void(TSLBlockBuffer&, TSLBlockBuffer&)> operation;
    Bytes left, right, result;
  };
  // Results are clamped to 0 through 255: 200 + 100 gives 255, 5 - 9 gives 0 and 20 × 20 gives
  // 255. Division truncates. The operation covers the bytes both buffers have, so the left
  // buffer's extra bytes stay and the right's are ignored.
  const Case cases[] = {
      {"Add", &TSLBlockBuffer::Add, {200, 10, 1}, {100, 10}, {255, 20, 1}},
      {"Subtract", &TSLBlockBuffer::Subtract, {5, 9}, {9, 5, 1}, {0, 4}},
      {"Multiply", &TSLBlockBuffer::Multiply, {20, 3, 7}, {20, 4}, {255, 12, 7}},
      {"Divide", &TSLBlockBuffer::Divide, {7, 9, 8}, {2, 3}, {3, 3, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TSLBlockBuffer> left = TSLBlockBuffer::CreateData(c.left.data(), c.left.size());
    // The sharer sits on the same data, so it shows whether the operation copies before writing.
    const IPtr<TSLBlockBuffer> sharer = TSLBlockBuffer::CreateEx(*left);
    c.operation(*left, *TSLBlockBuffer::CreateData(c.right.data(), c.right.size()));
    EXPECT_EQ(ItemsIn(*left), c.result);
    EXPECT_EQ(ItemsIn(*sharer), c.left);
  }
}

TEST(BlockBuffer, DividingByAZeroByteIsADivisionErrorAfterTheBytesBeforeIt) {
  const IPtr<TSLBlockBuffer> buffer = Block({8, 9});
  // 8 / 2 = 4 is stored before the zero byte throws, so the buffer is left partly divided.
  EXPECT_THROW(buffer->Divide(*Block({2, 0})), EDivByZero);
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{4, 9}));
}

TEST(BlockBuffer, FillsAndComparesWithAValue) {
  const IPtr<TSLBlockBuffer> buffer = TSLBlockBuffer::CreateValue(3, 0xAB);
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{0xAB, 0xAB, 0xAB}));
  EXPECT_TRUE(buffer->IsEqualToValue(0xAB));
  buffer->Zero();
  EXPECT_TRUE(buffer->IsEqualToValue(0));
  buffer->SetValue(7);
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{7, 7, 7}));
  // A buffer with no bytes compares equal to any value.
  EXPECT_TRUE(TSLBlockBuffer::CreateSize(0)->IsEqualToValue(1));
}

TEST(BlockBuffer, AppendAddsTheBytesOfAnyBuffer) {
  const IPtr<TSLBlockBuffer> buffer = TSLBlockBuffer::CreateSize(0);
  const std::int32_t values[] = {1, -2};
  // An integer buffer adds its raw bytes, here little-endian: 1 gives 01 00 00 00 and -2 gives FE
  // FF FF FF.
  buffer->Append(*TSLIntegerBuffer::CreateData(values, 2));
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  // Resize(2, true) keeps the first two bytes. Appending the buffer to itself then doubles them.
  buffer->Resize(2, true);
  buffer->Append(*buffer);
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{1, 0, 1, 0}));
}

TEST(BlockBuffer, AppendToASharedBlockKeepsBothOwnersBytes) {
  const IPtr<TSLBlockBuffer> buffer = Block({1, 2});
  const IPtr<TSLBlockBuffer> sharer = TSLBlockBuffer::CreateEx(*buffer);
  buffer->Append(*Block({3}));
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{1, 2, 3}));
  EXPECT_EQ(ItemsIn(*sharer), (Bytes{1, 2}));
}

TEST(BlockBuffer, AppendingNothingLeavesASharedBlockAlone) {
  const IPtr<TSLBlockBuffer> buffer = Block({1, 2});
  const IPtr<TSLBlockBuffer> sharer = TSLBlockBuffer::CreateEx(*buffer);
  // Appending an empty buffer leaves the shared data as it is, without a private copy.
  buffer->Append(*TSLBlockBuffer::CreateSize(0));
  EXPECT_TRUE(Shared(*buffer, *sharer));
  EXPECT_EQ(ItemsIn(*buffer), (Bytes{1, 2}));
}

TEST(BlockBuffer, RemoveTakesOutARunAndLeavesOtherHoldersTheirBytes) {
  struct Case {
    std::int32_t index, length;
    Bytes result;
  };
  // Each case is an index and a length. A length of 0 changes nothing, and removing all five bytes
  // leaves an empty buffer.
  const Case cases[] = {
      {1, 2, {1, 4, 5}}, {0, 2, {3, 4, 5}}, {3, 2, {1, 2, 3}}, {0, 5, {}}, {2, 0, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << ", " << c.length);
    const IPtr<TSLBlockBuffer> buffer = Block({1, 2, 3, 4, 5});
    const IPtr<TSLBlockBuffer> sharer = TSLBlockBuffer::CreateEx(*buffer);
    buffer->Remove(c.index, c.length);
    EXPECT_EQ(ItemsIn(*buffer), c.result);
    EXPECT_EQ(ItemsIn(*sharer), (Bytes{1, 2, 3, 4, 5}));
  }
}

TEST(BlockBuffer, RemoveOutsideTheBufferIsAnAssertionFailureAndChangesNothing) {
  // Each range falls outside the five bytes: a negative index, a run past the end, a run longer
  // than the buffer, or a negative length.
  const std::pair<std::int32_t, std::int32_t> ranges[] = {{-1, 1}, {4, 2}, {0, 6}, {1, -1}};
  for (const auto& [index, length] : ranges) {
    const IPtr<TSLBlockBuffer> buffer = Block({1, 2, 3, 4, 5});
    try {
      buffer->Remove(index, length);
      ADD_FAILURE() << index << ", " << length;
    } catch (const EAssertionFailed& error) {
      EXPECT_STREQ(error.what(), "Echec de l'assertion");
    }
    EXPECT_EQ(ItemsIn(*buffer), (Bytes{1, 2, 3, 4, 5}));
  }
}

TEST(BlockBuffer, AnIndexAtOrAboveTheSizeIsARangeError) {
  const IPtr<TSLBlockBuffer> buffer = Block({1, 2});
  EXPECT_EQ(buffer->GetItem(1), 2);
  try {
    // The error message names the index that was asked for.
    buffer->GetItem(2);
    ADD_FAILURE();
  } catch (const ERangeError& error) {
    EXPECT_STREQ(error.what(), "Index out of range = 2");
  }
  EXPECT_THROW(buffer->SetItem(2, 0), ERangeError);
}

TEST(BlockBuffer, CreateUniversalSharesABlockAndCopiesTheBytesOfAnyOtherBuffer) {
  const IPtr<TSLBlockBuffer> block = Block({1, 2});
  // A block buffer given to CreateUniversal comes back on the same data, not copied.
  EXPECT_TRUE(Shared(*TSLBlockBuffer::CreateUniversal(block), *block));

  const IPtr<TSLRealBuffer> reals = Real({1, 2, 3});
  // Three doubles copy into 3 × 8 = 24 bytes on new data. A null pointer raises EIntfCastError.
  const IPtr<TSLBlockBuffer> copy = TSLBlockBuffer::CreateUniversal(reals);
  EXPECT_EQ(copy->GetSize(), 24u);
  EXPECT_FALSE(Shared(*copy, *reals));
  EXPECT_EQ(ItemsIn(*copy), testing_buffers::BytesOf(*reals));
  EXPECT_THROW(TSLBlockBuffer::CreateUniversal(IPtr<ISLData>()), EIntfCastError);
}

TEST(BlockBuffer, IsEqualNeedsABlockBuffer) {
  const IPtr<TSLRealBuffer> reals = Real({1});
  const IPtr<TSLBlockBuffer> block = TSLBlockBuffer::CreateUniversal(reals);
  // The bytes match, but IsEqual returns false when the other buffer is not a block buffer.
  EXPECT_FALSE(block->IsEqual(*reals));
  EXPECT_TRUE(block->IsEqual(*TSLBlockBuffer::CreateUniversal(reals)));
}

}  // namespace
}  // namespace vx
