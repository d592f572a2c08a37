#pragma once
// Dispatch slots and the rows that bind them.
//
// A slot holds the function that an entry name is bound to: the library's when
// it exports the name, the system's own routine otherwise. Slots are written
// once at start-up and then read without locks from every thread.

#include <string_view>
#include <vector>

#include "platform/dynlib/ModuleProvider.h"
#include "vectormath/binding/VectorStatus.h"

namespace vx::binding {

using AnyFunction = dynlib::Symbol;

template <class Signature>
class Slot;

// A typed slot: called like the entry itself.
template <class... Args>
class Slot<VectorStatus(Args...)> {
 public:
  using Function = VectorStatus (*)(Args...);

  VectorStatus operator()(Args... args) const {
    return reinterpret_cast<Function>(raw_)(args...);
  }
  Function Get() const { return reinterpret_cast<Function>(raw_); }
  AnyFunction* Raw() { return &raw_; }

 private:
  AnyFunction raw_ = nullptr;
};

enum class Resolver { Signal, Image };

// One row of a dispatch table: the exported name, the resolver that looks it up,
// the system's own routine and the process-wide slot it fills.
struct Row {
  std::string_view name;
  Resolver resolver;
  AnyFunction own;
  AnyFunction* slot;
};

// Builds a row; the own routine and the slot must have the same signature.
template <class Signature>
Row MakeRow(std::string_view name, Resolver resolver, Signature* own, Slot<Signature>& slot) {
  return Row{name, resolver, reinterpret_cast<AnyFunction>(own), slot.Raw()};
}

// The rows that one group of entries contributes to a dispatch table.
using RowList = std::vector<Row>;

// A dispatcher's fixed table: its name and its rows in binding order.
struct DispatchTable {
  std::string_view name;
  RowList rows;
};

}  // namespace vx::binding

// Declares the process-wide slot of an own routine `vx::vm::name`, inside the
// dispatcher's namespace.
#define VX_SLOT(name) inline ::vx::binding::Slot<decltype(::vx::vm::name)> name

// A row binding `name` into the slot of that name in `dispatcher`.
#define VX_ROW(resolver, dispatcher, name)                                      \
  ::vx::binding::MakeRow(#name, ::vx::binding::Resolver::resolver, &::vx::vm::name, \
                         ::vx::dispatcher::name)
