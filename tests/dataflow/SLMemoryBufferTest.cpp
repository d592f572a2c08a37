/*
 * Tests the memory buffer's data pointer and its 32-bit byte-size arithmetic, then Resize on
 * linear memory buffers through buffers of doubles. A shrink keeps the block, and a sole owner
 * grows back in place into the block it shrank within. A shared buffer that grows copies into a
 * new block, and a new count without kept data takes a fresh block. A size that cannot be counted
 * or allocated leaves the buffer as it was. Allocation failure is provoked with ScopedHeapFailure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLMemoryBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/binding/MathShims.h"

namespace vx {
namespace {

using testing_buffers::ItemsOf;
using testing_buffers::Real;
using Items = std::vector<double>;

// Ten doubles 0 through 9, so every shrink and regrowth can be checked item by item.
IPtr<TSLRealBuffer> Ten() {
  return Real({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

// The read pointer is the raw data of the buffer's container, and it stays so after ByteModify
// moves the buffer off a shared container.
TEST(MemoryBuffer, ItsDataPointerIsTheBlockOfItsContainer) {
  const IPtr<TSLMemoryBuffer> buffer = Make<TSLMemoryBuffer>(24u);
  EXPECT_EQ(buffer->ByteRead(), buffer->MemoryBuffer()->GetRawData());
  EXPECT_EQ(buffer->GetSize(), 24u);
  EXPECT_EQ(buffer->GetItemSize(), 1u);
  const IPtr<ISLData> copy = buffer->MakeCopy();
  buffer->ByteModify();
  EXPECT_EQ(buffer->ByteRead(), buffer->MemoryBuffer()->GetRawData());
  EXPECT_NE(buffer->ByteRead(), copy.As<TSLMemoryBuffer>()->ByteRead());
}

// Byte sizes are counted in 32 bits. 0x1FFFFFFF doubles need 0xFFFFFFF8 bytes and fit. 0x20000000
// doubles or 0x40000000 four-byte items need 2^32 bytes and raise ERangeError, with the count and
// item size in the message.
TEST(MemoryBuffer, ACountWhoseBytesExceed32BitsIsARangeError) {
  EXPECT_THROW(TSLRealBuffer::CreateSize(0x20000000u), ERangeError);
  EXPECT_EQ(TSLMemoryBuffer::ByteSizeOf(0x1FFFFFFFu, 8), 0xFFFFFFF8u);
  try {
    TSLMemoryBuffer::ByteSizeOf(0x40000000u, 4);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Buffer size out of range: 1073741824 items of 4 bytes");
  }
}

// ---- Resize ----

TEST(LinearMemoryBuffer, ResizeToZeroKeepsASharedContainer) {
  // Resizing to zero sets the size to 0 and notifies once, but the buffer stays on the shared
  // container and the sharer keeps its 10 items.
  const IPtr<TSLRealBuffer> buffer = Ten();
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  int changes = 0;
  buffer->ChangeNotify().Add([&changes] { ++changes; });
  EXPECT_TRUE(buffer->Resize(0, false));
  EXPECT_EQ(buffer->GetSize(), 0u);
  EXPECT_EQ(buffer->DataContainer(), sharer->DataContainer());
  EXPECT_EQ(sharer->GetSize(), 10u);
  EXPECT_EQ(changes, 1);
}

// Shrinking to 4 keeps the block. Growing back to 10 as sole owner reuses it, so the old items
// 4..9 reappear, and each size change notifies once.
TEST(LinearMemoryBuffer, AShrinkKeepsTheBlockAndTheSingleOwnerGrowsBackInPlace) {
  const IPtr<TSLRealBuffer> buffer = Ten();
  const double* block = buffer->Read();
  int changes = 0;
  buffer->ChangeNotify().Add([&changes] { ++changes; });
  EXPECT_TRUE(buffer->Resize(4, true));
  EXPECT_EQ(ItemsOf(*buffer), (Items{0, 1, 2, 3}));
  EXPECT_TRUE(buffer->Resize(10, true));
  EXPECT_EQ(buffer->Read(), block);
  EXPECT_EQ(ItemsOf(*buffer), (Items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(changes, 2);
}

// A shared shrink changes only the size this buffer sees: both still read one block, and the
// sharer keeps 10 items.
TEST(LinearMemoryBuffer, ASharedShrinkKeepsTheBlockForBothSharers) {
  const IPtr<TSLRealBuffer> buffer = Ten();
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  EXPECT_TRUE(buffer->Resize(3, true));
  EXPECT_EQ(buffer->Read(), sharer->Read());
  EXPECT_EQ(sharer->GetSize(), 10u);
  // Growing back while shared takes a new block holding the whole old block.
  EXPECT_TRUE(buffer->Resize(8, true));
  EXPECT_NE(buffer->Read(), sharer->Read());
  EXPECT_EQ(ItemsOf(*buffer), (Items{0, 1, 2, 3, 4, 5, 6, 7}));
}

// The current count returns false and notifies nothing. A count of 6 with keep false takes a fresh
// block of 6 × 8 = 48 bytes.
TEST(LinearMemoryBuffer, TheSameCountChangesNothingAndANewCountWithoutDataTakesANewBlock) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3, 4, 5});
  const double* block = buffer->Read();
  int changes = 0;
  buffer->ChangeNotify().Add([&changes] { ++changes; });
  EXPECT_FALSE(buffer->Resize(5, false));
  EXPECT_EQ(ItemsOf(*buffer), (Items{1, 2, 3, 4, 5}));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(buffer->Resize(6, false));
  EXPECT_NE(buffer->Read(), block);
  EXPECT_EQ(buffer->MemoryBuffer()->GetSize(), 48u);
  EXPECT_EQ(changes, 1);
}

// Growing to 12 while shared copies the 10 items into a new container with one owner. The sharer
// is left as single owner of the old one.
TEST(LinearMemoryBuffer, GrowingASharedBufferCopiesTheItemsAndLeavesTheSharer) {
  const IPtr<TSLRealBuffer> buffer = Ten();
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  TSLSmartBuffer* old = buffer->DataContainer();
  EXPECT_TRUE(buffer->Resize(12, true));
  EXPECT_EQ(buffer->GetSize(), 12u);
  EXPECT_EQ(Items(buffer->Read(), buffer->Read() + 10), (Items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(sharer->DataContainer(), old);
  EXPECT_TRUE(old->SingleOwner());
  EXPECT_EQ(buffer->DataContainer()->CountOwners(), 1);
}

// A count too large for 32-bit bytes and a failed allocation both throw, and afterwards the items
// are still 1 and 2.
TEST(LinearMemoryBuffer, AResizeThatCannotBeHadChangesNothing) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  EXPECT_THROW(buffer->Resize(0x20000000u, true), ERangeError);
  {
    const ScopedHeapFailure exhausted(0);
    EXPECT_THROW(buffer->Resize(100, true), EOutOfMemory);
  }
  EXPECT_EQ(ItemsOf(*buffer), (Items{1, 2}));
}

// When the copy for copy-on-write cannot be allocated, Modify throws and both buffers still share
// the container with two owners.
TEST(LinearMemoryBuffer, ACopyOnWriteThatCannotBeHadChangesNothing) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  {
    const ScopedHeapFailure exhausted(0);
    EXPECT_THROW(buffer->Modify(), EOutOfMemory);
  }
  EXPECT_EQ(buffer->DataContainer(), sharer->DataContainer());
  EXPECT_EQ(buffer->DataContainer()->CountOwners(), 2);
}

// After RemoveOwnerShip, the container from Resize shows no owner and one transport.
TEST(LinearMemoryBuffer, AfterGivingUpOwnershipAResizeTakesTheNewBlockAsATransport) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  buffer->RemoveOwnerShip();
  buffer->Resize(5, false);
  EXPECT_EQ(buffer->DataContainer()->CountOwners(), 0);
  EXPECT_EQ(buffer->DataContainer()->CountTransports(), 1);
}

}  // namespace
}  // namespace vx
