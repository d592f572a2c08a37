#pragma once
// Checks a group of rows in its dispatcher's table.

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <vector>

#include "vectormath/binding/DispatchSlot.h"

namespace vx::binding::test {

// Each name has a row in `table`, looked up in the signal library, whose slot
// holds the own routine (the start-up found no library here); the group
// contributes those rows and no others.
inline void ExpectSignalRowsBoundToOwnRoutines(const DispatchTable& table, const RowList& group,
                                               const std::vector<std::string_view>& names) {
  std::map<std::string_view, const Row*> rows;
  for (const Row& row : table.rows) rows[row.name] = &row;
  for (std::string_view name : names) {
    ASSERT_TRUE(rows.contains(name)) << name << " in " << table.name;
    EXPECT_EQ(rows[name]->resolver, Resolver::Signal) << name;
    EXPECT_NE(*rows[name]->slot, nullptr) << name;
    EXPECT_EQ(*rows[name]->slot, rows[name]->own) << name;
  }
  EXPECT_EQ(group.size(), names.size()) << table.name;
}

}  // namespace vx::binding::test
