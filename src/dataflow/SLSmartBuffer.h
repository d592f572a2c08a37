#pragma once
// Smart buffers: the shared, counted containers of the buffers' memory.
//
// A container counts its holders (transports) and, among them, the holders that
// own the data (owners, which may write it). Buffers copy by sharing a container
// and clone it before writing while it has more than one owner (copy-on-write).
// The container frees itself when its last transport lets go. One re-entrant
// critical section guards the counters and serves read and write sections alike.
//
// TSLSmartMemoryBuffer holds a 32-byte aligned heap block. TSLSmartBufferProxy
// is an optional tracker of access modes, held weakly by its container.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Interfaces.h"

namespace vx {

enum class TBufferAccessMode { Read, Write };
using TBufferAccessModes = EnumSet<TBufferAccessMode>;

using ProxyParameter = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using ProxyParameters = std::vector<ProxyParameter>;

class TSLSmartBuffer;
class TSLSmartBufferProxy;

class ISLSmartBufferProxy : public virtual IInterface {
 public:
  virtual TSLSmartBufferProxy* GetInstance() = 0;
  virtual void Notification() = 0;
};

class TSLSmartBufferProxy : public TInterfacedObject, public virtual ISLSmartBufferProxy {
 public:
  TSLSmartBufferProxy(TSLSmartBuffer* owner, const ProxyParameters& parameters);
  ~TSLSmartBufferProxy() override;

  TSLSmartBufferProxy* GetInstance() override { return this; }
  void Notification() override {}

  virtual bool MatchesParameters(const ProxyParameters& parameters);
  virtual void OnAllReleased(TBufferAccessModes modes);
  // Records `modes` for `key` (replacing an earlier record) and adds them to Modes().
  virtual void LockAccess(std::uintptr_t key, TBufferAccessModes modes);
  // Removes the record of `key`; when none is left, OnAllReleased(Modes()).
  virtual void ReleaseAccess(std::uintptr_t key);

  // The union of all modes ever recorded.
  TBufferAccessModes Modes() const;

 private:
  friend class TSLSmartBuffer;
  TSLSmartBuffer* FOwner;  // not counted; cleared when the container goes first
  mutable std::mutex mutex_;
  std::map<std::uintptr_t, TBufferAccessModes> FLocks;
  TBufferAccessModes FModes;
};

// The proxy class argument of GetProxy: the exact class and its constructor.
struct TSLSmartBufferProxyClass {
  const std::type_info* type;
  IPtr<TSLSmartBufferProxy> (*create)(TSLSmartBuffer* owner, const ProxyParameters& parameters);

  template <class P>
  static TSLSmartBufferProxyClass Of() {
    return {&typeid(P), [](TSLSmartBuffer* owner, const ProxyParameters& parameters) {
              return IPtr<TSLSmartBufferProxy>(Make<P>(owner, parameters));
            }};
  }
};

// Not counted by interfaces: its life is governed by its transport count.
class TSLSmartBuffer {
 public:
  TSLSmartBuffer() = default;
  // The constructor clones use; the base ignores both arguments.
  TSLSmartBuffer(TSLSmartBuffer& other, bool preserve);
  TSLSmartBuffer(const TSLSmartBuffer&) = delete;
  TSLSmartBuffer& operator=(const TSLSmartBuffer&) = delete;

  // One transport more, and one owner more when `ownsData`.
  virtual void AddReff(bool ownsData);
  // One owner less when `ownsData` (never below 0) and one transport less; the
  // last transport frees the container after leaving its section. Nothing
  // happens on a container without transports.
  virtual void RemoveReff(bool ownsData);
  // One owner less (never below 0); the holder stays a transport.
  virtual void RemoveOwnerShip();
  // Fewer than two owners: the data may be written in place.
  virtual bool SingleOwner();
  virtual std::uint32_t GetSize();  // abstract: EAbstractError
  virtual void* GetData();          // abstract: EAbstractError
  // A new container of the same kind with the same capacity; its bytes are
  // copied when `preserve`. Its counts start at 0 and it has no buffer number.
  virtual TSLSmartBuffer* Clone(bool preserve);

  void EnterRead() { FCriticalSection.lock(); }
  void LeaveRead() { FCriticalSection.unlock(); }
  void EnterWrite() { FCriticalSection.lock(); }
  void LeaveWrite() { FCriticalSection.unlock(); }

  std::int64_t GetBufferNumber() const { return FBufferNumber.load(std::memory_order_relaxed); }
  void SetBufferNumber(std::int64_t number) {
    FBufferNumber.store(number, std::memory_order_relaxed);
  }
  bool GetBufferNumberAvailable() const {
    return FBufferNumberAvailable.load(std::memory_order_relaxed);
  }
  void SetBufferNumberAvailable(bool available) {
    FBufferNumberAvailable.store(available, std::memory_order_relaxed);
  }

  // A live proxy of exactly `proxyClass` that matches `parameters`, or a new one.
  IPtr<ISLSmartBufferProxy> GetProxy(const TSLSmartBufferProxyClass& proxyClass,
                                     const ProxyParameters& parameters);

  std::int32_t CountOwners();
  std::int32_t CountTransports();

 protected:
  virtual ~TSLSmartBuffer();

 private:
  friend class TSLSmartBufferProxy;

  // Changed under FCriticalSection, read without it: every write of a buffer
  // asks whether it may write in place. A reader that sees an owner gone also
  // sees everything that owner did before it let go.
  std::atomic<std::int32_t> FCountOwners{0};
  std::int32_t FCountTransports = 0;
  std::recursive_mutex FCriticalSection;
  std::atomic<bool> FBufferNumberAvailable{false};
  std::atomic<std::int64_t> FBufferNumber{0};
  std::vector<TSLSmartBufferProxy*> FProxies;  // weak
};

// A container over one 32-byte aligned heap block (not cleared; nil for size 0).
class TSLSmartMemoryBuffer : public TSLSmartBuffer {
 public:
  // Create: a block of `size` bytes. Throws EOutOfMemory when it cannot be had.
  explicit TSLSmartMemoryBuffer(std::uint32_t size);
  // CreateData: a block of `size` bytes holding a copy of `data` (when given).
  TSLSmartMemoryBuffer(const void* data, std::uint32_t size);
  // CreateEx: a block of `other`'s size, holding its bytes when `preserve`.
  TSLSmartMemoryBuffer(TSLSmartBuffer& other, bool preserve);

  void* GetRawData() const { return FDataPtr; }
  void* GetData() override { return FDataPtr; }
  std::uint32_t GetSize() override { return FSize; }
  // Copies min(own size, other's size) bytes from the start of `other`'s block.
  void CopyFrom(TSLSmartBuffer& other);
  TSLSmartBuffer* Clone(bool preserve) override;

 protected:
  ~TSLSmartMemoryBuffer() override;

 private:
  void* FDataPtr;
  std::uint32_t FSize;
};

}  // namespace vx
