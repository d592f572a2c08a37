/*
 * Demangles a type_info name through the Itanium ABI. It then cuts away the namespace qualifiers
 * that lie outside template arguments.
 */
#include "platform/rtl/ClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vx {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // When demangling fails, the raw name is used as it is.
  const std::string full = status == 0 ? demangled.get() : type.name();
  // Drop the namespace qualifiers outside template arguments.
  std::size_t start = 0;
  int depth = 0;
  // For "vx::Foo<std::string>", depth keeps "std::" inside the brackets from counting, and the
  // result is "Foo<std::string>".
  for (std::size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace vx
