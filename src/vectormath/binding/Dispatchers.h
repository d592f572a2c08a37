#pragma once
// The dispatcher tables of the vector math engine, each with its rows in
// binding order. The image resize rows belong to the resize kernels, which
// hand their table to the start-up.

#include "vectormath/binding/DispatchSlot.h"

namespace vx::binding {

DispatchTable ScopeDispatcherTable();
DispatchTable BasicDispatcherTable();
DispatchTable NormDispatcherTable();
DispatchTable AudioBasicDispatcherTable();
DispatchTable AudioDispatcherTable();

}  // namespace vx::binding
