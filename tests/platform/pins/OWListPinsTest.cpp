// List pins: a sink is given the source's current list when it is linked,
// flagged as coming with the link, and each new list afterwards.

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "PinTestKit.h"
#include "platform/pins/OWListPins.h"
#include "platform/rtl/Exceptions.h"

namespace vx::pin_tests {
namespace {

// One call of the sink's handler: the list it was given and whether it came with the link.
struct Reported {
  std::vector<double> value;
  bool newLink;
  bool operator==(const Reported&) const = default;
};

class OWListPins : public testing::Test {
 protected:
  ComponentPtr owner = NewTestComponent();
  std::vector<Reported> reported;
  PinPtr<TOWRealListSourcePin> source = NewPin<TOWRealListSourcePin>(owner.get(), owner->LockPtr());
  PinPtr<TOWRealListSinkPin> sink = NewPin<TOWRealListSinkPin>(
      owner.get(), owner->LockPtr(),
      [this](TOWRealListSinkPin& pin, const std::vector<double>& value, bool newLink) {
        // The lambda captures the fixture and reads sink at call time; by then sink is set,
        // because a list only arrives once a test links the pins.
        EXPECT_EQ(&pin, sink.get());
        reported.push_back({value, newLink});
      });
};

TEST_F(OWListPins, ANewSinkIsGivenTheCurrentListFirst) {
  // A list set before the link is held by the source and handed to the sink when it is linked,
  // flagged true; later lists are flagged false.
  source->SetValue({1, 2});
  source->Connect(*sink);
  source->SetValue({3});
  // An empty list is still delivered, and it becomes the source's value.
  source->SetValue({});
  EXPECT_EQ(reported, (std::vector<Reported>{{{1, 2}, true}, {{3}, false}, {{}, false}}));
  EXPECT_TRUE(source->Value().empty());
}

TEST_F(OWListPins, BeforeAnyListASinkIsGivenAnEmptyOne) {
  source->Connect(*sink);
  // With no list ever set, linking delivers an empty one, flagged as coming with the link.
  EXPECT_EQ(reported, (std::vector<Reported>{{{}, true}}));
}

TEST_F(OWListPins, ListsReachOnlySinksOfTheirKind) {
  const auto integers = NewPin<TOWIntegerListSinkPin>(
      owner.get(), owner->LockPtr(),
      [](TOWIntegerListSinkPin&, const std::vector<std::int32_t>&, bool) {});
  // A real-number source cannot link to an integer-list sink; the connect throws and nothing
  // reaches the handler.
  EXPECT_THROW(source->Connect(*integers), EOWException);
  EXPECT_EQ(reported, std::vector<Reported>{});
}

}  // namespace
}  // namespace vx::pin_tests
