/*
 * Checks how components own one another, through a subclass that logs each step of its life into a
 * vector the test keeps. An owner frees its components last-created first, and each one is told
 * before it goes. A component that is freed, taken away or given to another owner leaves its old
 * owner's list and lookups. Loading passes from an owner to what it owns, an owner cycle is
 * refused before anyone is told, and Name can be set as a published property.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {
namespace {

// A null owner prints as "nobody", so a component taken from its owner logs as "B leaves fmMain
// for nobody".
std::string NameOf(const TComponent* component) {
  return component != nullptr ? component->Name() : "nobody";
}

// Logs its life into a shared list.
class TLogged : public TComponent {
 public:
  // The log is held by reference, so each test's vector must outlive every TLogged it makes,
  // including those its owner frees.
  TLogged(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  // Name is already set by the time this runs, so the log reads "constructed A", not an empty
  // name.
  void AfterConstruction() override { log_.push_back("constructed " + Name()); }
  void BeforeDestruction() override {
    // Every freeing traced below shows IsDestroying already true here, for the owner and for each
    // owned component.
    log_.push_back("before " + Name() + (IsDestroying() ? " (destroying)" : ""));
  }

 protected:
  // The destructor is protected, so the tests end a TLogged through Free or a ComponentPtr and
  // never delete it directly.
  ~TLogged() override { log_.push_back("destroyed " + Name()); }
  // Owner() still returns the old owner here, so the line names both the owner being left and the
  // new one.
  void OwnerChanging(TComponent* newOwner) override {
    log_.push_back(Name() + " leaves " + NameOf(Owner()) + " for " + NameOf(newOwner));
  }

 private:
  std::vector<std::string>& log_;
};

TEST(Component, TheOwnerFreesItsComponentsTheLastCreatedFirst) {
  std::vector<std::string> log;
  TLogged* owner = NewComponent<TLogged>(nullptr, log, "fmMain");
  NewComponent<TLogged>(owner, log, "A");
  NewComponent<TLogged>(owner, log, "B");
  EXPECT_EQ(owner->ComponentCount(), 2);
  owner->Free();
  // The owner is told first. Then each owned component is told and destroyed in turn, B before A.
  // The owner itself is destroyed last.
  const std::vector<std::string> expected = {
      "constructed fmMain",         "constructed A",         "constructed B",
      "before fmMain (destroying)", "before B (destroying)", "destroyed B",
      "before A (destroying)",      "destroyed A",           "destroyed fmMain"};
  EXPECT_EQ(log, expected);
}

TEST(Component, AFreedComponentLeavesItsOwner) {
  std::vector<std::string> log;
  ComponentPtr<TLogged> owner(NewComponent<TLogged>(nullptr, log, "fmMain"));
  TLogged* a = NewComponent<TLogged>(owner.get(), log, "A");
  TLogged* b = NewComponent<TLogged>(owner.get(), log, "B");
  // Freeing A removes it from the owner's list, so B moves to index 0 and the count drops to 1.
  a->Free();
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  // With one component left, index 1 is out of range and throws EListError.
  EXPECT_THROW(owner->Components(1), EListError);
  // The lookup ignores case: "b" finds the component named "B".
  EXPECT_EQ(owner->FindComponent("b"), b);
  EXPECT_EQ(owner->FindComponent("A"), nullptr);
  EXPECT_EQ(b->Owner(), owner.get());
}

TEST(Component, LoadingCoversTheOwnedComponentsUntilLoaded) {
  ComponentPtr<TComponent> owner(NewComponent<TComponent>(nullptr));
  TComponent* child = NewComponent<TComponent>(owner.get());
  EXPECT_FALSE(child->IsLoading());
  // BeginLoading on the owner makes its owned components report loading too, and Loaded clears it
  // for them.
  owner->BeginLoading();
  EXPECT_TRUE(child->IsLoading());
  owner->Loaded();
  EXPECT_FALSE(child->IsLoading());
}

TEST(Component, TakenFromItsOwnerAComponentIsFreedByWhoeverTookIt) {
  std::vector<std::string> log;
  TLogged* owner = NewComponent<TLogged>(nullptr, log, "fmMain");
  TLogged* a = NewComponent<TLogged>(owner, log, "A");
  TLogged* b = NewComponent<TLogged>(owner, log, "B");
  // Once B has no owner, the ComponentPtr frees it when the test ends, after the log is compared.
  // So "destroyed B" never appears in the expected list.
  b->SetOwner(nullptr);
  const ComponentPtr<TLogged> taken(b);
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->FindComponent("B"), nullptr);
  owner->Free();
  const std::vector<std::string> expected = {"constructed fmMain",
                                             "constructed A",
                                             "constructed B",
                                             "B leaves fmMain for nobody",
                                             "before fmMain (destroying)",
                                             "before A (destroying)",
                                             "destroyed A",
                                             "destroyed fmMain"};
  EXPECT_EQ(log, expected);  // B lives on
}

TEST(Component, GivenToAnotherOwnerAComponentGoesWithThatOne) {
  std::vector<std::string> log;
  ComponentPtr<TLogged> first(NewComponent<TLogged>(nullptr, log, "first"));
  TLogged* second = NewComponent<TLogged>(nullptr, log, "second");
  TLogged* a = NewComponent<TLogged>(first.get(), log, "A");
  NewComponent<TLogged>(second, log, "B");
  log.clear();
  a->SetOwner(second);
  // Setting the same owner again is not a change, so OwnerChanging logs only one line.
  a->SetOwner(second);  // no change: nothing is told
  EXPECT_EQ(log, (std::vector<std::string>{"A leaves first for second"}));
  EXPECT_EQ(a->Owner(), second);
  EXPECT_EQ(first->ComponentCount(), 0);
  ASSERT_EQ(second->ComponentCount(), 2);
  // A is added at the end of its new owner's list, so the owner's freeing below reaches it before
  // B.
  EXPECT_EQ(second->Components(1), a);  // the last of its new owner's
  EXPECT_EQ(second->FindComponent("a"), a);
  second->BeginLoading();
  EXPECT_TRUE(a->IsLoading());
  second->Loaded();
  log.clear();
  second->Free();
  const std::vector<std::string> expected = {
      "before second (destroying)", "before A (destroying)", "destroyed A",
      "before B (destroying)",      "destroyed B",           "destroyed second"};
  EXPECT_EQ(log, expected);
}

TEST(Component, NoComponentIsOwnedByItselfOrByWhatItOwns) {
  std::vector<std::string> log;
  const ComponentPtr<TLogged> owner(NewComponent<TLogged>(nullptr, log, "fmMain"));
  TLogged* a = NewComponent<TLogged>(owner.get(), log, "A");
  TLogged* b = NewComponent<TLogged>(a, log, "B");
  log.clear();
  // A cycle through a grandchild is refused too. Each refusal throws EAssertionFailed before
  // OwnerChanging runs.
  EXPECT_THROW(a->SetOwner(a), EAssertionFailed);
  EXPECT_THROW(a->SetOwner(b), EAssertionFailed);
  EXPECT_THROW(owner->SetOwner(b), EAssertionFailed);
  EXPECT_TRUE(log.empty());  // nobody was told of a change
  EXPECT_EQ(a->Owner(), owner.get());
  EXPECT_EQ(b->Owner(), a);
  EXPECT_EQ(owner->Owner(), nullptr);
}

TEST(Component, ItsNameIsPublished) {
  ComponentPtr<TComponent> component(NewComponent<TComponent>(nullptr));
  // "Name" is found through the published property table and reaches the same setter the
  // constructor uses.
  SetPublished(*component, "Name", "ALAudioMixer1");
  EXPECT_EQ(component->Name(), "ALAudioMixer1");
}

}  // namespace
}  // namespace vx::runtime
