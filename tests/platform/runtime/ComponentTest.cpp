#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {
namespace {

// Logs its life into a shared list.
class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  void AfterConstruction() override { log_.push_back("constructed " + Name()); }
  void BeforeDestruction() override {
    log_.push_back("before " + Name() + (IsDestroying() ? " (destroying)" : ""));
  }

 protected:
  ~TLogged() override { log_.push_back("destroyed " + Name()); }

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
  a->Free();
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  EXPECT_THROW(owner->Components(1), EListError);
  EXPECT_EQ(owner->FindComponent("b"), b);
  EXPECT_EQ(owner->FindComponent("A"), nullptr);
  EXPECT_EQ(b->Owner(), owner.get());
}

TEST(Component, LoadingCoversTheOwnedComponentsUntilLoaded) {
  ComponentPtr<TComponent> owner(NewComponent<TComponent>(nullptr));
  TComponent* child = NewComponent<TComponent>(owner.get());
  EXPECT_FALSE(child->IsLoading());
  owner->BeginLoading();
  EXPECT_TRUE(child->IsLoading());
  owner->Loaded();
  EXPECT_FALSE(child->IsLoading());
}

TEST(Component, ItsNameIsPublished) {
  ComponentPtr<TComponent> component(NewComponent<TComponent>(nullptr));
  SetPublished(*component, "Name", "ALAudioMixer1");
  EXPECT_EQ(component->Name(), "ALAudioMixer1");
}

}  // namespace
}  // namespace vx::runtime
