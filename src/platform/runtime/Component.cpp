/*
 * Keeps the ownership tree of components: each component lists what it owns. Freeing a component
 * frees what it owns first, last added first. Its destructor then drops its queued user-interface
 * entries and leaves its owner's list.
 */
#include "platform/runtime/Component.h"

#include <strings.h>

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"

namespace vx::runtime {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  DropMainThreadEntries(this);
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void TComponent::SetOwner(TComponent* owner) {
  if (owner == owner_) return;
  // A component inside its own ownership would never be freed.
  for (const TComponent* c = owner; c != nullptr; c = c->owner_) {
    Assert(c != this, "A component cannot be owned by itself or by what it owns");
  }
  OwnerChanging(owner);
  if (owner_ != nullptr) std::erase(owner_->components_, this);
  owner_ = owner;
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError(index);
  return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(), [&](TComponent* c) {
    // Names match without regard to case and only when the lengths match; the first match in list
    // order wins.
    return c->name_.size() == name.size() &&
           strncasecmp(c->name_.data(), name.data(), name.size()) == 0;
  });
  return found != components_.end() ? *found : nullptr;
}

bool TComponent::IsLoading() const {
  // A component counts as loading while it or any owner up the chain is loading.
  for (const TComponent* c = this; c != nullptr; c = c->owner_) {
    if (c->loading_) return true;
  }
  return false;
}

void TComponent::ThreadStepFailed(std::exception_ptr failure) {
  // Unless overridden, the failure is raised again on the user-interface thread.
  std::rethrow_exception(failure);
}

void TComponent::Publish(PropertyTable& table) {
  TPersistent::Publish(table);
  table.Add("Name", this, &TComponent::Name, &TComponent::SetName);
}

void TComponent::Free() {
  RunDestructionStep([this] {
    destroying_ = true;
    BeforeDestruction();
  });
  // The owned components go first, while everything of this one is still intact.
  RunDestructionStep([this] {
    DestroyComponents();
    delete this;
  });
}

// Each Free removes the last component from this list through its destructor, which is how the
// loop reaches an empty list.
void TComponent::DestroyComponents() {
  while (!components_.empty()) components_.back()->Free();
}

}  // namespace vx::runtime
