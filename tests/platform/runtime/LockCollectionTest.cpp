#include <gtest/gtest.h>

#include <string>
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
    if (log != nullptr) log->push_back("freed at " + std::to_string(Index()));
  }
  std::vector<std::string>* log = nullptr;
  int Gain() const { return gain_; }
  void SetGain(int value) { gain_ = value; }
  void Publish(PropertyTable& table) override {
    TLockCollectionItem::Publish(table);
    table.Add("Gain", this, &TChannelItem::Gain, &TChannelItem::SetGain);
  }

 private:
  int gain_ = 1;
};

class LockCollectionTest : public testing::Test {
 protected:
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
  EXPECT_EQ(&first.Lock(), lock_.Get());
  EXPECT_EQ(&first.Collection(), &channels_);
  EXPECT_EQ(channels_.Owner(), owner_.get());

  channels_.Delete(0);
  EXPECT_EQ(second.Index(), 0);
  EXPECT_EQ(third.Index(), 1);
  EXPECT_THROW(channels_.Delete(2), EListError);
  EXPECT_THROW(channels_.Item(-1), EListError);
}

TEST_F(LockCollectionTest, AnItemIsShownByItsClassName) {
  EXPECT_EQ(channels_.Add().GetDisplayName(), "TChannelItem");
}

TEST_F(LockCollectionTest, ItemsAreFreedOutOfTheListTheLastFirst) {
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) channels_.Add().log = &log;
  channels_.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"freed at -1", "freed at -1", "freed at -1"}));
  EXPECT_EQ(channels_.Count(), 0);
}

TEST_F(LockCollectionTest, StoredDescriptionsReachTheItemsThroughCountAndItems) {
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
  channels_.Assign(source);
  ASSERT_EQ(channels_.Count(), 2);
  EXPECT_EQ(channels_[0].Gain(), 4);
  EXPECT_EQ(channels_[1].Gain(), 5);
}

}  // namespace
}  // namespace vx::runtime
