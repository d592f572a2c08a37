#pragma once
// The class registry: the classes a serialised document may name, by class name.
// Each class registers itself once at start-up, before any document is read.

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/ClassName.h"
#include "platform/runtime/Serialization.h"

namespace vx::runtime {

void RegisterSerialClass(std::string name, std::function<IPtr<ISerializable>()> factory);

// Registers T under its class name, made by its default constructor.
template <class T>
void RegisterSerialClass() {
  RegisterSerialClass(ClassNameOf(typeid(T)), [] { return IPtr<ISerializable>(Make<T>()); });
}

// A new object of the class registered as `name`; null when there is none.
IPtr<ISerializable> CreateRegisteredObject(std::string_view name);

}  // namespace vx::runtime
