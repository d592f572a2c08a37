/*
 * Implements the counted memory containers behind buffers and the weak two-way links between
 * containers and their access-mode proxies. A container's owner and transport counts change under
 * its recursive critical section, and the RemoveReff that drops the last transport deletes it. The
 * proxy lists and each proxy's FOwner are guarded by one global ProxyLinks mutex, so whichever of
 * container and proxy dies first unlinks itself from the other. GetProxy reuses a live proxy of
 * the exact class that accepts the parameters, or else creates and registers a new one.
 */
#include "dataflow/SLSmartBuffer.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/ClassName.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/memory/MemoryKernels.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

// Guards the weak links between containers and their proxies, in both directions.
std::mutex& ProxyLinks() {
  // This is a function-local static, so it exists before its first use from any constructor or
  // destructor.
  static std::mutex links;
  return links;
}

void CopyBytes(const void* source, void* destination, std::uint32_t count) {
  SLBasicDispatcher::ippsCopy_8u(static_cast<const std::uint8_t*>(source),
                                 static_cast<std::uint8_t*>(destination),
                                 static_cast<std::int32_t>(count));
}

}  // namespace

// ---- TSLSmartBufferProxy ----

TSLSmartBufferProxy::TSLSmartBufferProxy(TSLSmartBuffer* owner, const ProxyParameters&)
    : FOwner(owner) {}

TSLSmartBufferProxy::~TSLSmartBufferProxy() {
  std::lock_guard guard(ProxyLinks());
  // A null FOwner means the container has already died and cleared this link, so there is no list
  // left to erase from.
  if (FOwner != nullptr) std::erase(FOwner->FProxies, this);
}

bool TSLSmartBufferProxy::MatchesParameters(const ProxyParameters&) {
  return true;
}

void TSLSmartBufferProxy::OnAllReleased(TBufferAccessModes) {}

void TSLSmartBufferProxy::LockAccess(std::uintptr_t key, TBufferAccessModes modes) {
  std::lock_guard guard(mutex_);
  FLocks[key] = modes;
  // Modes accumulate and are never removed when a key is released.
  FModes = FModes + modes;
}

void TSLSmartBufferProxy::ReleaseAccess(std::uintptr_t key) {
  TBufferAccessModes modes;
  {
    std::lock_guard guard(mutex_);
    // An unknown key returns without a callback. The callback fires only when the record removed
    // is the last one.
    if (FLocks.erase(key) == 0 || !FLocks.empty()) return;
    modes = FModes;
  }
  // The callback runs outside mutex_, so an override can call back into this proxy without
  // deadlocking.
  OnAllReleased(modes);
}

TBufferAccessModes TSLSmartBufferProxy::Modes() const {
  std::lock_guard guard(mutex_);
  return FModes;
}

// ---- TSLSmartBuffer ----

TSLSmartBuffer::TSLSmartBuffer(TSLSmartBuffer&, bool) {}

TSLSmartBuffer::~TSLSmartBuffer() {
  std::lock_guard guard(ProxyLinks());
  // Clearing FOwner stops a later proxy destructor from touching this container's freed list.
  for (TSLSmartBufferProxy* proxy : FProxies) proxy->FOwner = nullptr;
}

void TSLSmartBuffer::AddReff(bool ownsData) {
  std::lock_guard guard(FCriticalSection);
  if (ownsData) FCountOwners.store(FCountOwners.load() + 1);
  ++FCountTransports;
}

void TSLSmartBuffer::RemoveReff(bool ownsData) {
  bool last = false;
  {
    std::lock_guard guard(FCriticalSection);
    if (ownsData && FCountOwners.load() > 0) FCountOwners.store(FCountOwners.load() - 1);
    // On a container without transports, the owner count may still drop above, but nothing is
    // freed.
    if (FCountTransports <= 0) return;
    // Example: with 1 transport the count goes to 0 and `last` is true.
    last = FCountTransports-- == 1;
  }
  // The delete happens after the guard is released, because the mutex is a member that the delete
  // destroys.
  if (last) delete this;
}

void TSLSmartBuffer::RemoveOwnerShip() {
  std::lock_guard guard(FCriticalSection);
  if (FCountOwners.load() > 0) FCountOwners.store(FCountOwners.load() - 1);
}

bool TSLSmartBuffer::SingleOwner() {
  // A count of 0 or 1 allows writing in place.
  return FCountOwners.load() < 2;
}

std::uint32_t TSLSmartBuffer::GetSize() {
  throw EAbstractError();
}

void* TSLSmartBuffer::GetData() {
  throw EAbstractError();
}

TSLSmartBuffer* TSLSmartBuffer::Clone(bool) {
  throw EAssertionFailed("Cloning is not implemented for " + ClassNameOf(*this));
}

IPtr<ISLSmartBufferProxy> TSLSmartBuffer::GetProxy(const TSLSmartBufferProxyClass& proxyClass,
                                                   const ProxyParameters& parameters) {
  const ProxyParameters copied = parameters;
  // Taken while the links are guarded; asked (and released) after, since a
  // proxy's last release takes the guard itself.
  std::vector<IPtr<TSLSmartBufferProxy>> live;
  {
    std::lock_guard guard(ProxyLinks());
    for (TSLSmartBufferProxy* proxy : FProxies) {
      // The type must match exactly, so a subclass proxy is not reused. TryAddRef fails for a
      // proxy whose count has already reached zero but which is still listed until its destructor
      // unlinks it.
      if (typeid(*proxy) == *proxyClass.type && proxy->TryAddRef()) {
        // Adopt takes over the reference that TryAddRef added, without adding another.
        live.push_back(IPtr<TSLSmartBufferProxy>::Adopt(proxy));
      }
    }
  }
  for (const IPtr<TSLSmartBufferProxy>& proxy : live) {
    if (proxy->MatchesParameters(copied)) return proxy;
  }
  IPtr<TSLSmartBufferProxy> created = proxyClass.create(this, copied);
  std::lock_guard guard(ProxyLinks());
  FProxies.push_back(created.Get());
  return created;
}

std::int32_t TSLSmartBuffer::CountOwners() {
  return FCountOwners.load();
}

std::int32_t TSLSmartBuffer::CountTransports() {
  std::lock_guard guard(FCriticalSection);
  return FCountTransports;
}

// ---- TSLSmartMemoryBuffer ----

TSLSmartMemoryBuffer::TSLSmartMemoryBuffer(std::uint32_t size) : FDataPtr(nullptr), FSize(size) {
  // A zero size leaves FDataPtr nil and does not throw.
  if (size == 0) return;
  // A size above the int32 maximum is never passed to AlignedAlloc; the pointer stays nil and the
  // next line throws EOutOfMemory.
  if (size <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    FDataPtr = AlignedAlloc(static_cast<std::int32_t>(size));
  }
  if (FDataPtr == nullptr) throw EOutOfMemory();
}

TSLSmartMemoryBuffer::TSLSmartMemoryBuffer(const void* data, std::uint32_t size)
    : TSLSmartMemoryBuffer(size) {
  if (data != nullptr) CopyBytes(data, FDataPtr, size);
}

TSLSmartMemoryBuffer::TSLSmartMemoryBuffer(TSLSmartBuffer& other, bool preserve)
    : TSLSmartMemoryBuffer(other.GetSize()) {
  // FSize equals other's size here, so the whole block is copied.
  if (preserve) CopyBytes(other.GetData(), FDataPtr, FSize);
}

TSLSmartMemoryBuffer::~TSLSmartMemoryBuffer() {
  AlignedFree(FDataPtr);
}

void TSLSmartMemoryBuffer::CopyFrom(TSLSmartBuffer& other) {
  // Example: with an own size of 64 and another size of 48, 48 bytes are copied and the last 16
  // bytes are left as they were.
  CopyBytes(other.GetData(), FDataPtr, std::min(FSize, other.GetSize()));
}

TSLSmartBuffer* TSLSmartMemoryBuffer::Clone(bool preserve) {
  return new TSLSmartMemoryBuffer(*this, preserve);
}

}  // namespace vx
