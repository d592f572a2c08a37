/*
 * Exercises the reference-counted containers behind the buffers: a container counts transports and
 * owners, is freed by its last transport, and a writer clones it while it has another owner.
 * Holder plays a buffer's part, taking one transport and, while it owns, one owner reference, and
 * cloning a shared container before it writes. The memory-buffer tests cover alignment, allocation
 * failure, Clone and CopyFrom; the base tests cover counting, excess releases, abstract methods
 * and the reentrant section; several tests call AddReff, RemoveReff and SingleOwner from many
 * threads; the proxy tests cover proxy reuse, recorded access modes and a proxy that outlives its
 * container.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "dataflow/SLSmartBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "support/Watchdog.h"
#include "vectormath/binding/MathShims.h"

namespace vx {
namespace {

// A holder of a container, as a buffer holds it: one transport reference, and
// one owner reference while it owns the data.
class Holder {
 public:
  // AddReff(owns) takes a transport and, when owns is true, an owner as well; the destructor's
  // RemoveReff gives back the same pair.
  explicit Holder(TSLSmartBuffer* container, bool owns = true)
      : container_(container), owns_(owns) {
    container_->AddReff(owns_);
  }
  // A copy takes its own references on the same container, so two holders make it shared.
  Holder(const Holder& other) : Holder(other.container_, other.owns_) {}
  ~Holder() { container_->RemoveReff(owns_); }

  TSLSmartBuffer& Container() const { return *container_; }
  std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(container_->GetData()); }
  // Copy-on-write: a shared container is cloned before a write.
  std::uint8_t* Modify() {
    // The clone gets this holder's references before the swap, and the old container loses them
    // only afterwards, so the holder never points at a container it holds no reference on; the old
    // one is freed here if this was its last transport.
    if (!container_->SingleOwner()) {
      TSLSmartBuffer* clone = container_->Clone(true);
      clone->AddReff(owns_);
      std::swap(clone, container_);
      clone->RemoveReff(owns_);
    }
    return Bytes();
  }

 private:
  TSLSmartBuffer* container_;
  // Chooses whether the holder's AddReff and RemoveReff also count an owner.
  bool owns_;
};

TEST(SmartMemoryBuffer, ABlockIs32ByteAlignedAndANullSizeHasNoBlock) {
  const Holder holder(new TSLSmartMemoryBuffer(100));
  // A 100-byte block starts on an address that is a multiple of 32.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(holder.Bytes()) % 32, 0u);
  EXPECT_EQ(holder.Container().GetSize(), 100u);
  const Holder empty(new TSLSmartMemoryBuffer(0));
  EXPECT_EQ(empty.Bytes(), nullptr);
  EXPECT_EQ(empty.Container().GetSize(), 0u);
}

TEST(SmartMemoryBuffer, ABlockThatCannotBeHadIsAnOutOfMemoryError) {
  // A block of 0xFFFFFFFF bytes cannot be had, so construction throws.
  EXPECT_THROW(new TSLSmartMemoryBuffer(0xFFFFFFFFu), EOutOfMemory);
  const ScopedHeapFailure exhausted(0);
  // While the heap failure is in scope a 16-byte block fails too, but a size of 0 needs no block
  // and still succeeds.
  EXPECT_THROW(new TSLSmartMemoryBuffer(16), EOutOfMemory);
  EXPECT_NO_THROW(Holder(new TSLSmartMemoryBuffer(0)));
}

TEST(SmartMemoryBuffer, TwoHoldersShareUntilOneWritesThenEachOwnsItsOwn) {
  const std::uint8_t data[4] = {1, 2, 3, 4};
  Holder first(new TSLSmartMemoryBuffer(data, 4));
  Holder second = first;
  EXPECT_FALSE(first.Container().SingleOwner());
  // Each holder counts one transport, and two owners mean neither is the single owner.
  EXPECT_EQ(first.Container().CountTransports(), 2);

  // Modify clones the shared container, so only first's copy gets the 9 while second keeps 1.
  first.Modify()[0] = 9;
  EXPECT_NE(&first.Container(), &second.Container());
  EXPECT_TRUE(first.Container().SingleOwner());
  EXPECT_TRUE(second.Container().SingleOwner());
  EXPECT_EQ(first.Bytes()[0], 9);
  EXPECT_EQ(first.Bytes()[3], 4);
  EXPECT_EQ(second.Bytes()[0], 1);
}

TEST(SmartMemoryBuffer, ClonesHaveTheSameCapacityAndCopyOnlyWhenAskedTo) {
  const std::uint8_t data[5] = {5, 6, 7, 8, 9};
  const Holder original(new TSLSmartMemoryBuffer(data, 5));
  original.Container().SetBufferNumber(42);
  original.Container().SetBufferNumberAvailable(true);
  const Holder preserved(original.Container().Clone(true));
  EXPECT_EQ(preserved.Container().GetSize(), 5u);
  EXPECT_EQ(std::memcmp(preserved.Bytes(), data, 5), 0);
  // A clone keeps the bytes but not the buffer number, which goes back to 0 and not available.
  EXPECT_FALSE(preserved.Container().GetBufferNumberAvailable());
  EXPECT_EQ(preserved.Container().GetBufferNumber(), 0);
  const Holder fresh(original.Container().Clone(false));
  EXPECT_EQ(fresh.Container().GetSize(), 5u);
  // Clone(false) gives a block of the same size but a different address.
  EXPECT_NE(fresh.Bytes(), original.Bytes());
}

TEST(SmartMemoryBuffer, CopyFromCopiesTheSmallerSizeInEitherDirection) {
  std::uint8_t sixteen[16];
  std::uint8_t eight[8];
  for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 8; ++i) eight[i] = static_cast<std::uint8_t>(100 + i);
  const Holder big(new TSLSmartMemoryBuffer(sixteen, 16));
  const Holder small(new TSLSmartMemoryBuffer(eight, 8));
  // Only the smaller size, 8 bytes, is copied, so byte 8 of the big buffer keeps its own value.
  static_cast<TSLSmartMemoryBuffer&>(big.Container()).CopyFrom(small.Container());
  EXPECT_EQ(std::memcmp(big.Bytes(), eight, 8), 0);
  EXPECT_EQ(big.Bytes()[8], 8);
  // Copying the other way also moves 8 bytes, which are the ones just copied in.
  static_cast<TSLSmartMemoryBuffer&>(small.Container()).CopyFrom(big.Container());
  EXPECT_EQ(std::memcmp(small.Bytes(), eight, 8), 0);
  const Holder other(new TSLSmartMemoryBuffer(sixteen, 16));
  static_cast<TSLSmartMemoryBuffer&>(small.Container()).CopyFrom(other.Container());
  // From a 16-byte source the 8-byte buffer takes only the first 8 bytes.
  EXPECT_EQ(std::memcmp(small.Bytes(), sixteen, 8), 0);
}

TEST(SmartBuffer, CountsOwnersAndTransportsAndIgnoresExcessReleases) {
  TSLSmartBuffer* container = new TSLSmartBuffer();
  container->RemoveReff(true);  // no transports yet: nothing happens
  container->AddReff(true);
  container->AddReff(false);
  container->RemoveOwnerShip();
  // The second RemoveOwnerShip finds no owner left and changes nothing; with no owners SingleOwner
  // is still true.
  container->RemoveOwnerShip();
  EXPECT_EQ(container->CountOwners(), 0);
  EXPECT_TRUE(container->SingleOwner());
  container->RemoveReff(true);
  // RemoveReff(true) with no owner left still gives back its transport, leaving 1.
  EXPECT_EQ(container->CountTransports(), 1);
  container->RemoveReff(false);  // the last transport frees it although no owner is left
}

TEST(SmartBuffer, TheAbstractBaseCannotCloneOrAnswerItsMemory) {
  const Holder holder(new TSLSmartBuffer());
  EXPECT_THROW(holder.Container().GetSize(), EAbstractError);
  EXPECT_THROW(holder.Container().GetData(), EAbstractError);
  try {
    holder.Container().Clone(true);
    FAIL();
  } catch (const EAssertionFailed& e) {
    // The base class has no Clone, so the assertion's message is checked word for word.
    EXPECT_EQ(e.Message(), "Cloning is not implemented for TSLSmartBuffer");
  }
}

TEST(SmartBuffer, ItsSectionIsReentrant) {
  const Holder holder(new TSLSmartMemoryBuffer(8));
  holder.Container().EnterRead();
  // SingleOwner enters the section that EnterRead already holds on this thread, and write inside
  // read nests as well; a non-reentrant section would hang here.
  EXPECT_TRUE(holder.Container().SingleOwner());  // takes the section again
  holder.Container().EnterWrite();
  holder.Container().LeaveWrite();
  holder.Container().LeaveRead();
}

TEST(SmartBuffer, OwnersAreAddedAndReleasedFromSeveralThreads) {
  TSLSmartBuffer* container = new TSLSmartMemoryBuffer(64);
  container->AddReff(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([container, t] {
      for (int i = 0; i < 2000; ++i) {
        // (i + t) % 3 picks which calls also count an owner, so each thread mixes owning and
        // transport-only references.
        const bool owns = (i + t) % 3 != 0;
        container->AddReff(owns);
        if (owns) {
          EXPECT_FALSE(container->SingleOwner());  // the first holder owns it too
        }
        container->RemoveReff(owns);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Every thread gave back what it took, so only the first holder's owner and transport remain;
  // the RemoveReff below frees the container.
  EXPECT_EQ(container->CountOwners(), 1);
  EXPECT_EQ(container->CountTransports(), 1);
  container->RemoveReff(true);
}

TEST(SmartBuffer, TheLastOfManyThreadsToLetGoFreesTheContainer) {
  TSLSmartBuffer* container = new TSLSmartMemoryBuffer(64);
  // Four owners and four transports, one pair for each thread to give back.
  for (int t = 0; t < 4; ++t) container->AddReff(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([container] {
      container->SingleOwner();
      container->RemoveReff(true);
    });
  }
  for (std::thread& t : threads) t.join();
  // AddressSanitizer reports a leak or a double free if the count went wrong.
}

// Whether a holder may write in place is asked without the container's
// section, while the other owner reads and lets go on another thread. The
// writer sees the owner gone, writes in place (no copy), and the other owner
// read the data as it was before.
TEST(SmartBuffer, AWriterThatSeesTheOtherOwnerGoneWritesAfterItsReads) {
  // Bounds the spin-wait below to 60 seconds.
  const testing_support::Watchdog watchdog("waiting for the other owner", std::chrono::seconds(60));
  // Two hundred rounds give the two threads many chances to meet at different points.
  for (int round = 0; round < 200; ++round) {
    const std::uint8_t data[4] = {1, 2, 3, 4};
    Holder writer(new TSLSmartMemoryBuffer(data, 4));
    // The reader lives in a unique_ptr so the other thread can let go of it with reset.
    auto reader = std::make_unique<Holder>(writer);
    std::uint8_t* const bytes = writer.Bytes();  // taken now: the threads meet only in the count
    int sum = 0;
    std::thread other([&] {
      for (int i = 0; i < 4; ++i) sum += bytes[i];
      reader.reset();  // lets go of the container
    });
    while (!writer.Container().SingleOwner()) std::this_thread::yield();
    bytes[0] = 9;
    other.join();
    EXPECT_TRUE(writer.Container().SingleOwner());
    // The pointer is unchanged, so the write went in place and no clone was made.
    EXPECT_EQ(writer.Bytes(), bytes);
    // 1 + 2 + 3 + 4 = 10: the reader summed the bytes before the 9 was written.
    EXPECT_EQ(sum, 10);
  }
}

// A proxy keyed by its first parameter, read as a 64-bit integer: MatchesParameters lets GetProxy
// reuse a live proxy with the same key, and OnAllReleased records the modes it is handed.
class TRecordingProxy final : public TSLSmartBufferProxy {
 public:
  TRecordingProxy(TSLSmartBuffer* owner, const ProxyParameters& parameters)
      : TSLSmartBufferProxy(owner, parameters), key_(std::get<std::int64_t>(parameters.at(0))) {}
  bool MatchesParameters(const ProxyParameters& parameters) override {
    return std::get<std::int64_t>(parameters.at(0)) == key_;
  }
  // Keeps the modes passed when the last access lock is released, so the test can read them.
  void OnAllReleased(TBufferAccessModes modes) override { released = modes; }
  TBufferAccessModes released;

 private:
  std::int64_t key_;
};

TEST(SmartBufferProxy, ALiveMatchingProxyIsSharedAndAGoneOneIsMadeAnew) {
  const Holder holder(new TSLSmartMemoryBuffer(8));
  const auto proxyClass = TSLSmartBufferProxyClass::Of<TRecordingProxy>();
  // The same class and key give back the same proxy; key 2 gets a proxy of its own.
  IPtr<ISLSmartBufferProxy> a = holder.Container().GetProxy(proxyClass, {std::int64_t{1}});
  const IPtr<ISLSmartBufferProxy> same = holder.Container().GetProxy(proxyClass, {std::int64_t{1}});
  const IPtr<ISLSmartBufferProxy> other =
      holder.Container().GetProxy(proxyClass, {std::int64_t{2}});
  EXPECT_EQ(a, same);
  EXPECT_NE(a, other);
  const IPtr<ISLSmartBufferProxy> base =
      holder.Container().GetProxy(TSLSmartBufferProxyClass::Of<TSLSmartBufferProxy>(), {});
  // A plain proxy with no parameters is apart from the keyed ones, and asking for it again returns
  // it.
  EXPECT_NE(base, other);
  EXPECT_EQ(holder.Container().GetProxy(TSLSmartBufferProxyClass::Of<TSLSmartBufferProxy>(), {}),
            base);
}

TEST(SmartBufferProxy, RecordsAccessModesUntilAllAreReleased) {
  const Holder holder(new TSLSmartMemoryBuffer(8));
  const IPtr<ISLSmartBufferProxy> proxy = holder.Container().GetProxy(
      TSLSmartBufferProxyClass::Of<TRecordingProxy>(), {std::int64_t{1}});
  auto& recording = static_cast<TRecordingProxy&>(*proxy->GetInstance());
  recording.LockAccess(1, {TBufferAccessMode::Read});
  recording.LockAccess(2, {TBufferAccessMode::Write});
  // Id 1 is locked twice with Read and id 2 once with Write.
  recording.LockAccess(1, {TBufferAccessMode::Read});
  recording.ReleaseAccess(1);
  // After ReleaseAccess(1), id 2 still holds Write, so nothing has been reported yet.
  EXPECT_TRUE(recording.released.Empty());
  recording.ReleaseAccess(2);
  // Releasing id 2 reports Read and Write together, the modes the locks used.
  EXPECT_EQ(recording.released,
            (TBufferAccessModes{TBufferAccessMode::Read, TBufferAccessMode::Write}));
}

TEST(SmartBufferProxy, AProxyMayOutliveItsContainer) {
  IPtr<ISLSmartBufferProxy> proxy;
  {
    const Holder holder(new TSLSmartMemoryBuffer(8));
    // The holder's container is freed at the end of this block while the proxy is still held.
    proxy = holder.Container().GetProxy(TSLSmartBufferProxyClass::Of<TSLSmartBufferProxy>(), {});
  }
  proxy.Reset();  // must not touch the freed container
}

}  // namespace
}  // namespace vx
