#pragma once
// The component bases the dataflow core adds on top of the runtime.

#include <cstdint>
#include <string>

#include "platform/runtime/LockCollection.h"
#include "platform/runtime/LockComponent.h"
#include "platform/runtime/LockPersistent.h"

namespace vx {

// A component with an input lock (settings and input side) and an output lock
// (processing and output side). Its component lock FLock is the pair of both:
// a section of FLock takes FInputLock first, then FOutputLock. Work that only
// needs the output side takes FOutputLock alone. All three locks call the
// component's change hook.
class TLPInputOutputLockComponent : public runtime::TLockComponent {
 public:
  explicit TLPInputOutputLockComponent(runtime::TComponent* owner);

  runtime::IChangeNotifyLock& InputLock() const { return *FInputLock; }
  runtime::IChangeNotifyLock& OutputLock() const { return *FOutputLock; }

 protected:
  IPtr<runtime::IChangeNotifyLock> FInputLock;  // the lock the base created
  IPtr<runtime::IChangeNotifyLock> FOutputLock;
};

// A sink's settings for claiming pump requests.
class TLPMasterPumping : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  std::uint32_t Priority() const { return FPriority; }
  void SetPriority(std::uint32_t value);
  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FEnabled = false;
  std::uint32_t FPriority = 0;
};

class TLPOptionalVisibilityProperty : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FVisible = true;
};

// A collection item with a name, shown as its display name when set.
class TLPNamedCollectionItem : public runtime::TLockCollectionItem {
 public:
  using TLockCollectionItem::TLockCollectionItem;

  const std::string& Name() const { return FName; }
  void SetName(std::string value);
  std::string GetDisplayName() const override;
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Called after the name changed.
  virtual void NameChanged() {}

 private:
  std::string FName;
};

}  // namespace vx
