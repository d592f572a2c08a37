/*
 * Tests LoadStoredComponents, which builds the components of a form from stored descriptions. Each
 * description gives a name, a class name, property values as strings, collections whose items
 * carry their own values, and event-to-handler bindings. A global journal records the steps in the
 * order they happen: construction, property writes, handler bindings, the link callback and the
 * ComponentLoaded calls. The tests use it to check that each step runs over every component before
 * the next step starts. The fixture registers TJournalSource as a component class. A component of
 * an unregistered class is left out, and bad names, values or handlers must throw EConvertError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/runtime/LockCollection.h"
#include "platform/runtime/LockComponent.h"
#include "platform/runtime/StoredComponents.h"

namespace vx::runtime {
namespace {

// What the loader did, in order.
std::vector<std::string> journal;

// An item that publishes a single Gain property starting at 1, so an item stored with no entries
// keeps Gain 1.
class TGainItem final : public TLockCollectionItem {
 public:
  explicit TGainItem(TLockCollection& collection) : TLockCollectionItem(collection) {}
  double Gain() const { return gain_; }
  void SetGain(double value) { gain_ = value; }
  void Publish(PropertyTable& table) override {
    TLockCollectionItem::Publish(table);
    table.Add("Gain", this, &TGainItem::Gain, &TGainItem::SetGain);
  }

 private:
  double gain_ = 1;
};

// A source that journals its steps: created, its rate set, started when loaded.
class TJournalSource final : public TLockComponent {
 public:
  explicit TJournalSource(TComponent* owner) : TLockComponent(owner) {}
  void AfterConstruction() override {
    TLockComponent::AfterConstruction();
    journal.push_back("create");
  }
  int Rate() const { return rate_; }
  void SetRate(int value) {
    rate_ = value;
    journal.push_back("rate of " + Name());
  }
  TLockCollectionOf<TGainItem>& Channels() { return channels_; }
  std::function<void()> OnTick;
  bool startedWhileLoading = false;
  // Rate is published with its getter and setter, and Channels as an object, so stored collection
  // items can be added to channels_.
  void Publish(PropertyTable& table) override {
    TLockComponent::Publish(table);
    table.Add("Rate", this, &TJournalSource::Rate, &TJournalSource::SetRate);
    table.AddObject("Channels", channels_);
  }

 protected:
  // Runs as the last step, after the link callback. It records whether the component still counted
  // as loading at that point, which the first test expects to be false.
  void ComponentLoaded(bool createdByCode) override {
    journal.push_back((createdByCode ? "started by code " : "loaded ") + Name());
    startedWhileLoading = IsLoading();
  }

 private:
  int rate_ = 0;
  TLockCollectionOf<TGainItem> channels_{this, CreateChangeNotifyLock()};
};

class StoredComponentsTest : public testing::Test {
 protected:
  // The journal is global, so each test clears it. Registration lets the class name
  // "TJournalSource" in the stored data resolve to this class.
  StoredComponentsTest() {
    journal.clear();
    RegisterComponentClass<TJournalSource>();
  }
  // The form's handlers, by name: binding one journals it.
  void Bind(TComponent& component, std::string_view event, std::string_view handler) {
    // Only this one event and handler pair is known. Any other pair throws EConvertError, which
    // the last test expects to pass out of LoadStoredComponents.
    if (handler != "SourceTick" || event != "OnTick") throw EConvertError("no such handler");
    auto& source = dynamic_cast<TJournalSource&>(component);
    // The handler keeps a reference to the source, which stays owned by the form for the rest of
    // the test.
    source.OnTick = [this, &source] { ticked.push_back(source.Name()); };
    journal.push_back("bind " + component.Name());
  }
  // Bind is passed as the binder, and the link callback only journals "link", which marks where
  // linking falls among the steps.
  void Load(std::span<const TStoredComponent> components) {
    LoadStoredComponents(
        *form, components,
        [this](TComponent& c, std::string_view e, std::string_view h) { Bind(c, e, h); },
        [] { journal.push_back("link"); });
  }
  TJournalSource& Source(std::string_view name) {
    return dynamic_cast<TJournalSource&>(*form->FindComponent(name));
  }

  ComponentPtr<TComponent> form{NewComponent<TComponent>(nullptr)};
  std::vector<std::string> ticked;
};

TEST_F(StoredComponentsTest, EveryStepRunsOverAllComponentsBeforeTheNext) {
  // Second stores its property as "rate", and Rate still ends up as 8000, so property names are
  // matched without regard to case.
  const std::vector<TStoredComponent> stored = {
      {"First", "TJournalSource", {{"Rate", "44100"}}, {}, {{"OnTick", "SourceTick"}}},
      {"Second", "TJournalSource", {{"rate", "8000"}}, {}, {{"OnTick", "SourceTick"}}},
  };
  Load(stored);
  // Both creates come before any rate, both rates before any bind, and the single link before both
  // loaded entries.
  const std::vector<std::string> expected = {"create",         "create",       "rate of First",
                                             "rate of Second", "bind First",   "bind Second",
                                             "link",           "loaded First", "loaded Second"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(Source("First").Rate(), 44100);
  EXPECT_EQ(Source("Second").Rate(), 8000);
  EXPECT_FALSE(Source("First").startedWhileLoading);
  EXPECT_FALSE(form->IsLoading());
  Source("Second").OnTick();
  EXPECT_EQ(ticked, std::vector<std::string>{"Second"});
}

TEST_F(StoredComponentsTest, CollectionsReceiveTheirItemsWithTheirProperties) {
  const std::vector<TStoredComponent> stored = {
      {"Mixer", "TJournalSource", {}, {{"Channels", {{{"Gain", "0.5"}}, {}, {{"Gain", "0"}}}}}, {}},
  };
  Load(stored);
  TLockCollectionOf<TGainItem>& channels = Source("Mixer").Channels();
  ASSERT_EQ(channels.Count(), 3);
  EXPECT_EQ(channels[0].Gain(), 0.5);
  EXPECT_EQ(channels[1].Gain(), 1.0);
  EXPECT_EQ(channels[2].Gain(), 0.0);
}

TEST_F(StoredComponentsTest, AComponentOfAnUnregisteredClassIsLeftOutWithAllItsEntries) {
  const std::vector<TStoredComponent> stored = {
      {"Device", "TNotRegistered", {{"NoSuchProperty", "1"}}, {}, {{"OnNothing", "NoHandler"}}},
      {"Source", "TJournalSource", {}, {}, {}},
  };
  Load(stored);
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->FindComponent("Device"), nullptr);
  // Device is never created, so neither its unknown property nor its unknown handler is tried.
  // Only Source's steps appear.
  EXPECT_EQ(journal, (std::vector<std::string>{"create", "link", "loaded Source"}));
}

TEST_F(StoredComponentsTest, UnknownPropertiesAndHandlersAreErrors) {
  // The four cases are: an unknown property, a Rate that is not a number, a collection stored
  // under Rate, and an unknown handler.
  const std::vector<std::vector<TStoredComponent>> broken = {
      {{"A", "TJournalSource", {{"Missing", "1"}}, {}, {}}},
      {{"A", "TJournalSource", {{"Rate", "fast"}}, {}, {}}},
      {{"A", "TJournalSource", {}, {{"Rate", {{}}}}, {}}},
      {{"A", "TJournalSource", {}, {}, {{"OnTick", "Missing"}}}},
  };
  for (const std::vector<TStoredComponent>& components : broken) {
    // Each case loads into a fresh form, so a component "A" left from one case cannot meet the
    // next case's "A".
    ComponentPtr<TComponent> other(NewComponent<TComponent>(nullptr));
    EXPECT_THROW(
        LoadStoredComponents(
            *other, components,
            [this](TComponent& c, std::string_view e, std::string_view h) { Bind(c, e, h); },
            [] {}),
        EConvertError);
  }
}

}  // namespace
}  // namespace vx::runtime
