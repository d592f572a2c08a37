/*
 * Checks the pin list container. Pins keep the index they were added at, Pins throws EListError
 * outside 0 to Count minus 1, and IndexOf gives -1 for a pin not in the list. An owning list frees
 * a pin on Remove, which ends that pin's link, while Extract hands the pin back to the caller
 * without freeing it. A list built with false only refers to its pins. FindByIdentifier matches
 * "_Pin" followed by the index, ignoring letter case.
 */
#include <gtest/gtest.h>

#include "PinTestKit.h"
#include "platform/pins/OWPinList.h"
#include "platform/rtl/Exceptions.h"

namespace vx::pin_tests {
namespace {

TEST(OWPinList, KeepsItsPinsInOrder) {
  const ComponentPtr owner = NewTestComponent();
  TOWPinList list;
  // Add returns the new pin's index, counting from 0.
  EXPECT_EQ(list.Add(NewSink(*owner, {&kChannel})), 0);
  EXPECT_EQ(list.Add(NewSink(*owner, {&kChannel})), 1);
  TOWBasicPin& second = list.Pins(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(second), 1);
  EXPECT_THROW(list.Pins(2), EListError);
  EXPECT_THROW(list.Pins(-1), EListError);

  const auto stranger = NewSink(*owner, {&kChannel});
  EXPECT_EQ(list.IndexOf(*stranger), -1);
  list.Remove(*stranger);  // not listed: nothing happens
  EXPECT_EQ(list.Count(), 2);
}

TEST(OWPinList, FreesTheOwnedPinItRemovesAndLeavesOthersPins) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSourcePin> source = NewSource(*owner, {&kChannel});
  TOWPinList owned;
  auto sink = NewSink(*owner, {&kChannel});
  source->Connect(*sink);
  // The reference is taken before the move, since Remove looks pins up by reference.
  TOWBasicPin& listed = *sink;
  owned.Add(std::move(sink));
  owned.Remove(listed);  // freed: its link ends
  EXPECT_EQ(owned.Count(), 0);
  EXPECT_FALSE(source->IsConnected());

  const auto kept = NewSink(*owner, {&kChannel});
  source->Connect(*kept);
  {
    // Passing false makes a list that does not own its pins, so leaving this scope frees none of
    // them.
    TOWPinList borrowed(false);
    borrowed.Add(*kept);
    EXPECT_EQ(borrowed.IndexOf(*kept), 0);
  }
  EXPECT_TRUE(kept->IsConnected());  // the list that went did not own it
  // A pin added by reference cannot go into an owning list; the check raises EAssertionFailed.
  EXPECT_THROW(owned.Add(*kept), EAssertionFailed);
}

TEST(OWPinList, HandsOverAnOwnedPinWithoutFreeingIt) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSourcePin> source = NewSource(*owner, {&kChannel});
  TOWPinList owned;
  owned.Add(NewSink(*owner, {&kChannel}));
  TOWBasicPin& listed = owned.Pins(0);
  // The link lets the test read from the source whether the pin has been freed.
  source->Connect(dynamic_cast<TOWDispatchSinkPin&>(listed));

  // Extract takes the pin out of the list and passes ownership to the returned pointer; a second
  // Extract of the same pin finds nothing and returns null.
  PinPtr<TOWBasicPin> taken = owned.Extract(listed);
  EXPECT_EQ(taken.get(), &listed);
  EXPECT_EQ(owned.Count(), 0);
  EXPECT_TRUE(source->IsConnected());  // not freed yet
  EXPECT_EQ(owned.Extract(listed), nullptr);
  // Only freeing the taken pin ends the link.
  taken.reset();
  EXPECT_FALSE(source->IsConnected());
}

TEST(OWPinList, FindsAPinByItsIdentifierOnly) {
  const ComponentPtr owner = NewTestComponent();
  TOWPinList list;
  for (int i = 0; i < 3; ++i) list.Add(NewSink(*owner, {&kChannel}));
  struct Case {
    const char* text;
    int index;  // -1: no pin
  };
  // With three pins, "_Pin0" and "_Pin2" match and "_Pin3" is past the end. "_Pin", "_Pin-1" and
  // "_Pin1x" fail because the suffix is not a plain index, and "_PIN1" shows that case is ignored.
  for (const Case& c :
       {Case{"_Pin0", 0}, Case{"_Pin2", 2}, Case{"_Pin3", -1}, Case{"Pin [0]", -1},
        Case{"_Pin", -1}, Case{"_Pin-1", -1}, Case{"_Pin1x", -1}, Case{"_PIN1", 1}, Case{"", -1}}) {
    TOWBasicPin* found = list.FindByIdentifier(c.text);
    EXPECT_EQ(found, c.index < 0 ? nullptr : &list.Pins(c.index)) << c.text;
  }
}

}  // namespace
}  // namespace vx::pin_tests
