#pragma once
// Components: named objects owned by their owner, which frees them (the last
// created first) when it goes.
//
// Create a component with NewComponent<T>(owner, ...), which runs its
// AfterConstruction once the most derived constructor has finished; end it with
// Free() (or let its owner end it), never with delete: Free runs
// BeforeDestruction first. A component without an owner can be held in a
// ComponentPtr.
//
// A component can change hands (SetOwner): taken from its owner (null) it is
// freed by whoever took it, given to another owner it goes with that one.
//
// Loading: a loader marks the owner (BeginLoading) before it creates the
// components of a stored description, sets their properties and links, and
// then calls Loaded on each of them and on the owner.
//
// Threads: creation, owner changes and destruction happen on the
// user-interface thread; the lists of owned components are not guarded.
//
// The failure paths of a component's threads (BasicThread.h) end here, on the
// user-interface thread: ThreadStepFailed for a step that failed,
// StopFailingWork for a thread whose steps fail again and again. A component
// ends its threads before it goes; its destructor drops what they queued.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Persistent.h"

namespace vx::runtime {

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);

  TComponent* Owner() const { return owner_; }
  // Moves the component to `owner`'s list, the last of it (null: to nobody's);
  // OwnerChanging runs first. An owner inside the component's own ownership
  // throws EAssertionFailed.
  void SetOwner(TComponent* owner);
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The name, or the class name when there is none: how threads and
  // diagnostic lines name the component.
  std::string NameOrClassName() const { return name_.empty() ? ClassName() : name_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  // Case-insensitive; null when no owned component has that name.
  TComponent* FindComponent(std::string_view name) const;

  void BeginLoading() { loading_ = true; }
  // Loading of the component (or of one of its owners) is in progress.
  bool IsLoading() const;
  bool IsDestroying() const { return destroying_; }

  void Publish(PropertyTable& table) override;

  virtual void AfterConstruction() {}
  // Ends loading; called by the loader after the stored description was read.
  virtual void Loaded() { loading_ = false; }
  virtual void BeforeDestruction() {}
  // BeforeDestruction, then the owned components are freed and the component is
  // destroyed (components derived from the lock component run each of the two
  // steps inside a stop section of their lock).
  void Free();
  // Frees the owned components, the last created first.
  void DestroyComponents();

 protected:
  virtual ~TComponent();
  // A step of one of the component's threads failed with `failure`, and the
  // thread went on. Here `failure` is raised: the main-thread queue hands it
  // to the executor's report (the window's message box). Components with an
  // OnError event report it there instead.
  virtual void ThreadStepFailed(std::exception_ptr failure);
  // The steps of one of its threads fail again and again: the component stops
  // the work that runs there, so that it no longer says that it runs. Its
  // report of the stop follows through ThreadStepFailed. Nothing here: a
  // plain component runs nothing to be stopped.
  virtual void StopFailingWork() {}
  // Called by SetOwner before the component leaves its owner for `newOwner`.
  virtual void OwnerChanging(TComponent* newOwner) { static_cast<void>(newOwner); }
  // Runs one step of Free: the first marks the component as being destroyed and
  // calls BeforeDestruction, the second destroys it.
  virtual void RunDestructionStep(const std::function<void()>& step) { step(); }

 private:
  friend class TBasicThread;  // calls the failure paths

  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
  bool destroying_ = false;
};

template <class T, class... Args>
T* NewComponent(TComponent* owner, Args&&... args) {
  T* component = new T(owner, std::forward<Args>(args)...);
  try {
    component->AfterConstruction();
  } catch (...) {  // not given up: the half-made component goes and the caller gets the failure
    component->Free();
    throw;
  }
  return component;
}

struct ComponentDeleter {
  void operator()(TComponent* component) const { component->Free(); }
};
template <class T>
using ComponentPtr = std::unique_ptr<T, ComponentDeleter>;

}  // namespace vx::runtime
