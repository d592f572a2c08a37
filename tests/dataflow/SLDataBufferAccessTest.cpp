/*
 * Tests the access objects a real buffer hands out through Data and ByteData. A read access points
 * at the storage the buffer shares with a CreateEx sharer and leaves it shared. A write access
 * moves to fresh storage only when a pointer is first asked for. A read-write access moves to a
 * private copy of the items. Sizes are read from the buffer at call time, so they follow a later
 * Resize, and an access holds its own reference to the buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLDataBufferAccess.h"
#include "dataflow/SLRealBuffer.h"

namespace vx {
namespace {

using testing_buffers::ItemsOf;
using testing_buffers::Real;
using Items = std::vector<double>;
using Mode = TBufferAccessMode;

TEST(BufferAccess, ReadAccessAnswersTheSharedAddressAndKeepsTheBufferShared) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  // An empty mode set behaves like Read: the pointers equal the sharer's and both buffers still
  // share one container.
  for (const TBufferAccessModes mode : {TBufferAccessModes{Mode::Read}, TBufferAccessModes{}}) {
    const IPtr<ISLRealBufferAccess> access = buffer->Data(mode);
    EXPECT_EQ(access->GetData(), sharer->Read());
    EXPECT_EQ(access->GetBytes(), sharer->ByteRead());
    EXPECT_EQ(buffer->DataContainer(), sharer->DataContainer());
  }
}

TEST(BufferAccess, WriteAccessMovesToFreshStorageOnTheFirstRequestOnly) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  const IPtr<ISLBasicBufferAccess> access = buffer->ByteData({Mode::Write});
  // Only asking for a pointer moves the buffer, so creating a write access alone does not break
  // the sharing.
  EXPECT_EQ(buffer->DataContainer(), sharer->DataContainer());  // nothing before a request
  std::uint8_t* first = access->GetBytes();
  EXPECT_NE(first, sharer->ByteRead());
  // A second request returns the same address, so the move happens once per access and the first
  // pointer stays valid.
  EXPECT_EQ(access->GetBytes(), first);
  EXPECT_EQ(ItemsOf(*sharer), (Items{1, 2}));
}

TEST(BufferAccess, ReadWriteAccessMovesToAPrivateCopyOfTheItems) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2});
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*buffer);
  const IPtr<ISLRealBufferAccess> access = buffer->Data({Mode::Read, Mode::Write});
  double* items = access->GetData();
  EXPECT_NE(items, sharer->Read());
  EXPECT_EQ(Items(items, items + 2), (Items{1, 2}));
  // Data and byte views of one access point at the same address.
  EXPECT_EQ(access->GetBytes(), reinterpret_cast<std::uint8_t*>(items));
}

TEST(BufferAccess, SizesFollowAResizeMadeAfterTheAccess) {
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  const IPtr<ISLRealBufferAccess> access = buffer->Data({Mode::Read});
  const IPtr<ISLBasicBufferAccess> bytes = buffer->ByteData({Mode::Read});
  buffer->Resize(6, true);
  EXPECT_EQ(access->GetSize(), 6u);
  // Six doubles of 8 bytes each give 48 bytes, even though the access was made when the buffer
  // held 3 items.
  EXPECT_EQ(access->GetByteSize(), 48u);
  EXPECT_EQ(bytes->GetSize(), 6u);
  EXPECT_EQ(access->GetData(), buffer->Read());
}

TEST(BufferAccess, AnAccessKeepsItsBufferAlive) {
  const std::int32_t before = TSLGenericBuffer::LiveBufferCount();
  IPtr<TSLRealBuffer> buffer = Real({4, 5});
  const IPtr<ISLRealBufferAccess> access = buffer->Data({Mode::Read, Mode::Write});
  // Dropping the last outside reference leaves the access usable, and the live count shows the
  // buffer is still alive.
  buffer.Reset();
  EXPECT_EQ(access->GetSize(), 2u);
  access->GetData()[1] = 6;
  EXPECT_EQ(access->GetData()[1], 6);
  EXPECT_EQ(TSLGenericBuffer::LiveBufferCount(), before + 1);
}

}  // namespace
}  // namespace vx
