#include <gtest/gtest.h>

#include "platform/rtl/CachedCast.h"

namespace vx {
namespace {

struct Root {
  virtual ~Root() = default;
  int root = 0;
};
struct Left : Root {
  int left = 1;
};
struct Right : Root {
  int right = 2;
};
struct Interface {
  virtual ~Interface() = default;
  int mark = 3;
};
// Root twice (through Left and through Right), Interface beside both.
struct Both : Left, Right, Interface {};
struct Deeper : Both {};

// Every answer as dynamic_cast gives it, whatever was asked before: classes
// alternate, and the same class is met through different subobjects.
TEST(CachedCast, AnswersAsDynamicCastDoesWhateverWasAskedBefore) {
  Left left;
  Right right;
  Both both;
  Deeper deeper;
  const Root* roots[] = {&left,
                         &right,
                         static_cast<Left*>(&both),
                         static_cast<Right*>(&both),
                         static_cast<Left*>(&deeper),
                         static_cast<Right*>(&deeper)};
  for (int round = 0; round < 3; ++round) {
    for (const Root* a : roots) {
      for (const Root* b : roots) {
        for (const Root* p : {a, b, a}) {
          EXPECT_EQ(CachedDynamicCast<Left>(p), dynamic_cast<const Left*>(p));
          EXPECT_EQ(CachedDynamicCast<Right>(p), dynamic_cast<const Right*>(p));
          EXPECT_EQ(CachedDynamicCast<Interface>(p), dynamic_cast<const Interface*>(p));
          EXPECT_EQ(CachedDynamicCast<Both>(p), dynamic_cast<const Both*>(p));
          EXPECT_EQ(CachedDynamicCast<Deeper>(p), dynamic_cast<const Deeper*>(p));
        }
      }
    }
  }
  Interface* mutableCast = CachedDynamicCast<Interface>(static_cast<Right*>(&both));
  ASSERT_EQ(mutableCast, static_cast<Interface*>(&both));
  EXPECT_EQ(mutableCast->mark, 3);
}

}  // namespace
}  // namespace vx
