#pragma once
// The component classes a stored description may name, by class name. A form
// registers the classes it is made of before it reads its description.

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/ClassName.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {

using ComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Registers (or replaces) the class `name`.
void RegisterComponentClass(std::string name, ComponentFactory factory);

// Registers T under its class name, made with NewComponent<T>(owner).
template <class T>
void RegisterComponentClass() {
  RegisterComponentClass(ClassNameOf(typeid(T)),
                         [](TComponent* owner) -> TComponent* { return NewComponent<T>(owner); });
}

// A new component of the class registered as `name`, owned by `owner`; null
// when no class of that name is registered.
TComponent* CreateRegisteredComponent(std::string_view name, TComponent* owner);

}  // namespace vx::runtime
