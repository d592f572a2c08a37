/*
 * Tests a typed collection whose items share its change-notify lock. It covers indexing, deleting,
 * moving items, the order in which Clear frees them, the published "Count" and "Items[i].Gain"
 * paths, Assign, and an optional structure lock that every addition waits for. A subclass
 * overrides ItemAdded to check that Add, SetCount and a stored Count each run the hook with the
 * item in place and both locks held. Values that are stored or assigned afterwards replace what
 * the hook set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/LockCollection.h"
#include "platform/runtime/Persistent.h"

namespace vx::runtime {
namespace {

class TChannelItem final : public TLockCollectionItem {
 public:
  explicit TChannelItem(TLockCollection& collection) : TLockCollectionItem(collection) {}
  ~TChannelItem() override {
    // The expected logs show "freed at -1": an item is out of the list before it is destroyed.
    if (log != nullptr) log->push_back("freed at " + std::to_string(Index()));
  }
  // Left null by default, so items made by Add or SetCount log nothing unless a test points this
  // at its vector.
  std::vector<std::string>* log = nullptr;
  int Gain() const { return gain_; }
  void SetGain(int value) { gain_ = value; }
  // The base Publish runs first so inherited properties stay. Adding Gain with its getter and
  // setter is what lets "Items[2].Gain" be read and stored.
  void Publish(PropertyTable& table) override {
    TLockCollectionItem::Publish(table);
    table.Add("Gain", this, &TChannelItem::Gain, &TChannelItem::SetGain);
  }

 private:
  int gain_ = 1;

 protected:
  // The item still has its index here, so clearing three items logs "leaving 2" first.
  void BeforeRemoval() override {
    if (log != nullptr) log->push_back("leaving " + std::to_string(Index()));
  }
};

class LockCollectionTest : public testing::Test {
 protected:
  // Members are destroyed in reverse order, so channels_ and its items go before the lock and the
  // owner they were built with.
  ComponentPtr<TComponent> owner_{NewComponent<TComponent>(nullptr)};
  const IPtr<IChangeNotifyLock> lock_ = Make<TChangeNotifyLock>();
  TLockCollectionOf<TChannelItem> channels_{owner_.get(), lock_};
};

TEST_F(LockCollectionTest, ItemsKnowTheirIndexAndShareTheCollectionsLock) {
  TChannelItem& first = channels_.Add();
  TChannelItem& second = channels_.Add();
  TChannelItem& third = channels_.Add();
  EXPECT_EQ(channels_.Count(), 3);
  EXPECT_EQ(third.Index(), 2);
  EXPECT_EQ(&channels_[1], &second);
  // An item's Lock is the very object passed to the collection, not a copy.
  EXPECT_EQ(&first.Lock(), lock_.Get());
  EXPECT_EQ(&first.Collection(), &channels_);
  EXPECT_EQ(channels_.Owner(), owner_.get());

  // Deleting index 0 shifts each later item down by one.
  channels_.Delete(0);
  EXPECT_EQ(second.Index(), 0);
  EXPECT_EQ(third.Index(), 1);
  // After the delete the count is 2, so index 2 and index -1 are both out of range.
  EXPECT_THROW(channels_.Delete(2), EListError);
  EXPECT_THROW(channels_.Item(-1), EListError);
}

TEST_F(LockCollectionTest, AnItemIsShownByItsClassName) {
  EXPECT_EQ(channels_.Add().GetDisplayName(), "TChannelItem");
}

TEST_F(LockCollectionTest, ItemsAreFreedOutOfTheListTheLastFirst) {
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) channels_.Add().log = &log;
  // Clear works from the last item back. Each item is told and freed before the next one, as the
  // interleaved log shows.
  channels_.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"leaving 2", "freed at -1", "leaving 1", "freed at -1",
                                           "leaving 0", "freed at -1"}));
  EXPECT_EQ(channels_.Count(), 0);
}

TEST_F(LockCollectionTest, StoredDescriptionsReachTheItemsThroughCountAndItems) {
  // Storing Count creates default items. Storing it as "1" later frees items 1 and 2, so
  // "Items[1].Gain" no longer converts and raises EConvertError.
  SetPublished(channels_, "Count", "3");
  ASSERT_EQ(channels_.Count(), 3);
  SetPublished(channels_, "Items[2].Gain", "7");
  EXPECT_EQ(channels_[2].Gain(), 7);
  EXPECT_EQ(GetPublished(channels_, "Items[2].Gain"), "7");
  SetPublished(channels_, "Count", "1");
  EXPECT_EQ(channels_.Count(), 1);
  EXPECT_THROW(SetPublished(channels_, "Items[1].Gain", "2"), EConvertError);
}

TEST_F(LockCollectionTest, AssignCopiesTheItemsOneByOne) {
  TLockCollectionOf<TChannelItem> source{owner_.get(), Make<TChangeNotifyLock>()};
  source.Add().SetGain(4);
  source.Add().SetGain(5);
  channels_.Add();
  channels_.Add();
  channels_.Add();
  // The three target items shrink to the source's two, and each Gain is copied: 4 and 5.
  channels_.Assign(source);
  ASSERT_EQ(channels_.Count(), 2);
  EXPECT_EQ(channels_[0].Gain(), 4);
  EXPECT_EQ(channels_[1].Gain(), 5);
}

TEST_F(LockCollectionTest, SettingAnIndexMovesTheItemAndShiftsTheOthers) {
  TChannelItem& a = channels_.Add();
  TChannelItem& b = channels_.Add();
  TChannelItem& c = channels_.Add();
  c.SetIndex(0);
  EXPECT_EQ(&channels_[0], &c);
  EXPECT_EQ(&channels_[1], &a);
  EXPECT_EQ(&channels_[2], &b);
  // An index past the end is held to the last place: 99 becomes 2 in a collection of three.
  a.SetIndex(99);  // held within the collection
  EXPECT_EQ(a.Index(), 2);
}

// Changes take the owner's structure lock, then the collection's: a thread
// holding the structure lock sees no item come or go.
TEST_F(LockCollectionTest, ChangesWaitForTheStructureLock) {
  const IPtr<IChangeNotifyLock> structure = Make<TChangeNotifyLock>();
  // The third argument is the structure lock. The collection's own lock is separate.
  TLockCollectionOf<TChannelItem> guarded{owner_.get(), Make<TChangeNotifyLock>(), structure};
  std::atomic<bool> added{false};
  std::thread adder;
  {
    const LockSection held = structure->WriteLock();
    adder = std::thread([&] {
      guarded.Add();
      added = true;
    });
    // The pause only gives the adder time to block. The checks hold whether or not it got that
    // far.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(added);
    EXPECT_EQ(guarded.Count(), 0);
  }
  // The held section ended with the block above, so the adder's Add can finish.
  adder.join();
  EXPECT_TRUE(added);
  EXPECT_EQ(guarded.Count(), 1);
}

// Gives each new channel the gain 100 + its index, and notes the index it had
// then and whether both locks of the addition were held.
class TNumberingChannels final : public TLockCollectionOf<TChannelItem> {
 public:
  TNumberingChannels(TComponent* owner, const IPtr<IChangeNotifyLock>& structureLock)
      : TLockCollectionOf(owner, Make<TChangeNotifyLock>(), structureLock),
        structure(structureLock) {}
  // Kept so that ItemAdded can see whether the structure lock given to the base is held.
  const IPtr<IChangeNotifyLock> structure;
  std::vector<int> added;
  bool lockedEachTime = true;

 protected:
  // Index() is already the item's final place here. A LevelsHeld above 0 on the first part of each
  // lock means the calling thread holds that lock.
  void ItemAdded(TLockCollectionItem& item) override {
    auto& channel = static_cast<TChannelItem&>(item);
    added.push_back(channel.Index());
    lockedEachTime = lockedEachTime && Lock().Parts()[0]->LevelsHeld() > 0 &&
                     structure->Parts()[0]->LevelsHeld() > 0;
    // Item 2, for example, gets gain 102.
    channel.SetGain(100 + channel.Index());
  }
};

class NumberedItems : public LockCollectionTest {
 protected:
  std::vector<int> Gains() const {
    std::vector<int> gains;
    for (int i = 0; i < numbered_.Count(); ++i) gains.push_back(numbered_[i].Gain());
    return gains;
  }
  TNumberingChannels numbered_{owner_.get(), Make<TChangeNotifyLock>()};
};

TEST_F(NumberedItems, EveryWayOfAddingAnItemPassesThroughTheHookInsideTheLocks) {
  struct Way {
    const char* name;
    std::function<void(TNumberingChannels&)> toThree;
  };
  const Way ways[] = {
      {"Add",
       [](TNumberingChannels& c) {
         while (c.Count() < 3) c.Add();
       }},
      {"SetCount", [](TNumberingChannels& c) { c.SetCount(3); }},
      {"stored Count", [](TNumberingChannels& c) { SetPublished(c, "Count", "3"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Each pass starts at one item, so items 1 and 2 are new every time. Item 0 keeps the 100 it
    // got in the first pass.
    numbered_.SetCount(1);
    numbered_.added.clear();
    way.toThree(numbered_);
    EXPECT_EQ(numbered_.added, (std::vector<int>{1, 2}));  // the new ones, each in place
    EXPECT_EQ(Gains(), (std::vector<int>{100, 101, 102}));
    EXPECT_TRUE(numbered_.lockedEachTime);
    // Shrinking from 3 to 2 runs no hook, so added still holds two entries.
    numbered_.SetCount(2);  // fewer items add none
    EXPECT_EQ(numbered_.added.size(), 2u);
  }
}

TEST_F(NumberedItems, ValuesStoredOrAssignedAfterTheCountReplaceTheHooks) {
  // The two new items get gains 100 and 101 from the hook, and the stored 7 then replaces 101.
  SetPublished(numbered_, "Count", "2");
  SetPublished(numbered_, "Items[1].Gain", "7");
  EXPECT_EQ(Gains(), (std::vector<int>{100, 7}));

  TLockCollectionOf<TChannelItem> source{owner_.get(), Make<TChangeNotifyLock>()};
  for (const int gain : {4, 5, 6}) source.Add().SetGain(gain);
  numbered_.added.clear();
  // Only index 2 is new, so the hook runs once. Assign's copied gains then replace 100, 7 and 102.
  numbered_.Assign(source);
  EXPECT_EQ(numbered_.added, (std::vector<int>{2}));
  EXPECT_EQ(Gains(), (std::vector<int>{4, 5, 6}));
}

}  // namespace
}  // namespace vx::runtime
