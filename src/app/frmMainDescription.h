#pragma once
// The main window's stored description, embedded in the program: the
// processing components in stored order with their classes, properties and
// handlers, and their pin links, each stored on both of its ends.
//
// A component whose class the program does not register (RegisterfmMainClasses)
// is left out when the form loads, and so are its links.

#include <span>
#include <vector>

#include "platform/pins/OWStoredLinks.h"
#include "platform/runtime/StoredComponents.h"

namespace vx {

// Registers the component classes the description names, once in the
// process: a class registered again under one of their names afterwards (a
// test program's subclass) is what the forms made from then on are made of.
void RegisterfmMainClasses();

std::span<const runtime::TStoredComponent> fmMainStoredComponents();

// The stored links of which both ends belong to components that `form` holds.
std::vector<TOWStoredPinLinks> fmMainStoredLinks(const runtime::TComponent& form);

}  // namespace vx
