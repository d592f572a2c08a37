#pragma once
// dynamic_cast for hot paths that ask the same question about objects of a few
// classes over and over. A failing dynamic_cast walks the class tree and may
// compare type names; this one keeps, per thread and per pair of types, the
// answers for the last two (class, subobject) pairs it met. The answer for a
// pair never changes: within objects of one class the subobject seen as From,
// and the one seen as To, lie at fixed places.

#include <cstddef>
#include <typeinfo>
#include <utility>

namespace vx {

// dynamic_cast<const To*>(from); from must not be null.
template <class To, class From>
const To* CachedDynamicCast(const From* from) {
  struct Answer {
    const std::type_info* type = nullptr;
    std::ptrdiff_t fromOffset = 0;  // from the whole object to the From subobject
    std::ptrdiff_t toOffset = 0;    // from the From subobject to the To subobject
    bool is = false;
  };
  static thread_local Answer answers[2];
  const auto* base = reinterpret_cast<const char*>(from);
  const std::type_info* type = &typeid(*from);
  const std::ptrdiff_t fromOffset =
      base - static_cast<const char*>(dynamic_cast<const void*>(from));
  const auto matches = [&](const Answer& a) {
    return a.type == type && a.fromOffset == fromOffset;
  };
  if (!matches(answers[0])) {
    if (matches(answers[1])) {
      std::swap(answers[0], answers[1]);
    } else {
      const To* cast = dynamic_cast<const To*>(from);
      answers[1] = answers[0];
      answers[0] = {type, fromOffset,
                    cast != nullptr ? reinterpret_cast<const char*>(cast) - base : 0,
                    cast != nullptr};
      return cast;
    }
  }
  return answers[0].is ? reinterpret_cast<const To*>(base + answers[0].toOffset) : nullptr;
}

template <class To, class From>
To* CachedDynamicCast(From* from) {
  return const_cast<To*>(CachedDynamicCast<To>(static_cast<const From*>(from)));
}

}  // namespace vx
