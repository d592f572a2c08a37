#pragma once
// The class name of an object as its declaration spells it, without namespaces
// ("TLPNamedCollectionItem"): default display names and error messages use it.

#include <string>
#include <typeinfo>

namespace vx {

std::string ClassNameOf(const std::type_info& type);

template <class T>
std::string ClassNameOf(const T& object) {
  return ClassNameOf(typeid(object));
}

}  // namespace vx
