/*
 * Checks that ClassNameOf names the dynamic class behind a base reference, drops the namespaces
 * from the class itself and keeps them fully qualified inside template arguments.
 */
#include <gtest/gtest.h>

#include "platform/rtl/ClassName.h"

namespace vx {
namespace outer::inner {
struct TSample {
  virtual ~TSample() = default;
};
struct TDerivedSample : TSample {};
template <class T>
struct TBox {};
}  // namespace outer::inner

namespace {

TEST(ClassName, NamesTheDynamicClassWithoutNamespaces) {
  const outer::inner::TDerivedSample derived;
  const outer::inner::TSample& base = derived;
  EXPECT_EQ(ClassNameOf(base), "TDerivedSample");
  EXPECT_EQ(ClassNameOf(typeid(outer::inner::TSample)), "TSample");
  EXPECT_EQ(ClassNameOf(typeid(outer::inner::TBox<outer::inner::TSample>)),
            "TBox<vx::outer::inner::TSample>");
}

}  // namespace
}  // namespace vx
