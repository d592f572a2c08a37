/*
 * Checks that the basic dispatcher's table holds a row for each listed arithmetic entry. Each such
 * row must be resolved as a signal routine, with its slot pointing at the own routine, and the
 * arithmetic row count must equal the list's length. Calls made through the dispatcher are then
 * shown to land in the own arithmetic routines.
 */
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/float/ArithmeticRows.h"

namespace vx::binding {
namespace {

TEST(ArithmeticRows, EveryEntryIsBoundByTheBasicDispatcher) {
  const std::string_view names[] = {
      "ippsSub_32f_I",    "ippsMulC_32f_I",  "ippsMul_32f_I",  "ippsDivC_64fc_I", "ippsMulC_64fc_I",
      "ippsSubC_64fc_I",  "ippsAddC_64fc_I", "ippsAddC_64f",   "ippsSubC_64f",    "ippsSubC_64f_I",
      "ippsMulC_64f",     "ippsDivC_64f",    "ippsAddC_64f_I", "ippsAddC_64fc",   "ippsAdd_64f",
      "ippsAdd_64f_I",    "ippsAdd_64fc",    "ippsAdd_64fc_I", "ippsDiv_64f_I",   "ippsDiv_64fc_I",
      "ippsDivC_64f_I",   "ippsMul_64f_I",   "ippsMul_64f",    "ippsMul_32f",     "ippsMul_64fc_I",
      "ippsMulC_64f_I",   "ippsSub_64f_I",   "ippsSub_64fc_I", "ippsSubC_64fc",   "ippsSubCRev_64f",
      "ippsSubCRev_64fc", "ippsDivC_64fc",   "ippsMulC_64fc",
  };
  // Maps each name to its row for lookup; if a name appeared twice, the later row would win.
  std::map<std::string_view, const Row*> rows;
  // The table stays alive as a local because the map holds pointers into table.rows.
  const DispatchTable table = BasicDispatcherTable();
  for (const Row& row : table.rows) rows[row.name] = &row;
  for (std::string_view name : names) {
    // ASSERT stops the test before the lookup below could dereference a missing row.
    ASSERT_TRUE(rows.contains(name)) << name;
    const Row& row = *rows[name];
    EXPECT_EQ(row.resolver, Resolver::Signal) << name;
    // No library is present here: the slot holds the own routine.
    EXPECT_NE(*row.slot, nullptr) << name;
    EXPECT_EQ(*row.slot, row.own) << name;
  }
  // Once every listed name has been found, equal counts leave no room for extra arithmetic rows.
  EXPECT_EQ(ArithmeticRowsOfBasicDispatcher().size(), std::size(names));
}

TEST(ArithmeticRows, CallsThroughTheSlotReachTheOwnRoutine) {
  const double divisors[] = {2, 0};
  double x[] = {1, -1};
  // The zero divisor in the second element only raises a warning, and the first element is still
  // divided: 1 / 2 = 0.5.
  EXPECT_EQ(SLBasicDispatcher::ippsDiv_64f_I(divisors, x, 2), kStsWarnDivByZero);
  EXPECT_EQ(x[0], 0.5);
  Complex64f z{0, 1};
  // Worked: i · i = -1 + 0i.
  EXPECT_EQ(SLBasicDispatcher::ippsMulC_64fc_I({0, 1}, &z, 1), kStsOk);
  EXPECT_EQ(z, (Complex64f{-1, 0}));
}

}  // namespace
}  // namespace vx::binding
