#pragma once
// Intrusive reference counting and the one smart pointer for interfaces.
//
// An interface is an abstract class that derives virtually from IInterface (and
// virtually from its parent interfaces); an implementing class derives from one
// counting base (TInterfacedObject or TInertInterfacedObject) and virtually from
// the interfaces it implements, so every interface of an object shares its one
// count. std::shared_ptr does not serve: objects hand themselves out
// (IPtr<I>(this)), pins need a count that frees nothing, and threads decide
// themselves what their last release does (LastReleased).
//
// Objects are created with Make<T>(...): the count is 1 while the constructor
// runs, so handing `this` out from a constructor cannot free the object, and
// AfterConstruction runs once the most derived constructor has finished.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vx {

class IInterface {
 public:
  virtual void AddRef() const noexcept = 0;
  virtual void Release() const noexcept = 0;

 protected:
  virtual ~IInterface() = default;
};

// The counted base: the object frees itself when its last reference goes.
class TInterfacedObject : public virtual IInterface {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

  void AddRef() const noexcept final { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept final {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const_cast<TInterfacedObject*>(this)->LastReleased();
    }
  }
  std::int32_t RefCount() const noexcept { return count_.load(std::memory_order_acquire); }
  // For holders of weak references: takes a reference unless the object is
  // already going (its count reached 0).
  bool TryAddRef() const noexcept {
    std::int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0) {
      if (count_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
    }
    return false;
  }

  // Runs once, after the most derived constructor, from Make.
  virtual void AfterConstruction() {}

 protected:
  // Called when the count reaches 0; frees the object unless overridden.
  virtual void LastReleased() noexcept { delete this; }

 private:
  mutable std::atomic<std::int32_t> count_{1};  // the reference that Make adopts
};

// A base whose count is inert: adding and releasing references frees nothing.
// Its owner frees it (pins are owned by their component).
class TInertInterfacedObject : public virtual IInterface {
 public:
  void AddRef() const noexcept final {}
  void Release() const noexcept final {}
};

// The smart pointer for interfaces and interfaced objects; empty means no object.
template <class T>
class IPtr {
 public:
  IPtr() noexcept = default;
  IPtr(std::nullptr_t) noexcept {}
  // Takes a new reference on p (objects hand themselves out this way).
  explicit IPtr(T* p) noexcept : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  IPtr(const IPtr& other) noexcept : IPtr(other.p_) {}
  IPtr(IPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> IPtr(const IPtr<U>& other)
  noexcept : IPtr(static_cast<T*>(other.Get())) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> IPtr(IPtr<U>&& other)
  noexcept : p_(other.Detach()) {}
  ~IPtr() { Reset(); }

  IPtr& operator=(IPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  // Takes over a reference the caller already owns (the one Make's object starts with).
  static IPtr Adopt(T* p) noexcept {
    IPtr result;
    result.p_ = p;
    return result;
  }
  // Gives up the reference without releasing it.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  void Reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // The interface query: the same object seen as U, or null when it does not implement U.
  template <class U>
  IPtr<U> As() const noexcept {
    return IPtr<U>(dynamic_cast<U*>(p_));
  }

  friend bool operator==(const IPtr& a, const IPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const IPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Creates a counted object and runs its AfterConstruction.
template <class T, class... Args>
IPtr<T> Make(Args&&... args) {
  IPtr<T> object = IPtr<T>::Adopt(new T(std::forward<Args>(args)...));
  object->AfterConstruction();
  return object;
}

}  // namespace vx
