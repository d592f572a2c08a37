// The real buffer list: buffers held by reference, the array view over buffers
// of different lengths, SetSize, copies that share storage, and its errors.

#include <gtest/gtest.h>

#include <vector>

#include "TypedBufferTesting.h"
#include "dataflow/SLRealBufferList.h"
#include "dataflow/SLRealMatrixBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::Shared;
using Items = std::vector<double>;

// Builds a real buffer holding the given items, so each fixture buffer starts with its own
// storage.
IPtr<TSLRealBuffer> Reals(std::initializer_list<double> items) {
  return testing_buffers::Of<TSLRealBuffer>(items);
}

// The items of every buffer of `list`.
std::vector<Items> ItemsOf(TSLRealBufferList& list) {
  std::vector<Items> items;
  for (std::int32_t i = 0; i < list.GetBufferCount(); ++i)
    items.push_back(ItemsIn(*list.GetBuffer(i)));
  return items;
}

// Each test gets a fresh list that holds short_ (3 items) and long_ (5 items) in that order, so
// tests can compare buffer objects by pointer.
class RealBufferList : public testing::Test {
 protected:
  IPtr<TSLRealBuffer> short_ = Reals({1, 2, 3});
  IPtr<TSLRealBuffer> long_ = Reals({4, 5, 6, 7, 8});
  // The list is built after short_ and long_ because members are initialised in declaration order;
  // if they were declared later, null buffers would be appended, and Append refuses null (see
  // ReportsBadIndexes).
  IPtr<TSLRealBufferList> list = [this] {
    const IPtr<TSLRealBufferList> made = Make<TSLRealBufferList>();
    made->Append(short_);
    made->Append(long_);
    return made;
  }();
};

TEST_F(RealBufferList, SeesBuffersOfDifferentLengthsAsOneArray) {
  // The array length is the longest buffer's length, 5 here, not the sum; an empty list has length
  // 0.
  EXPECT_EQ(list->GetBufferLength(), 5);
  EXPECT_EQ(list->GetBufferCount(), 2);
  EXPECT_EQ(list->GetBufferSize(0), 3);
  // GetItem takes the buffer index first, then the item: buffer 1 item 4 is the last of {4, 5, 6,
  // 7, 8}.
  EXPECT_EQ(list->GetItem(1, 4), 8);
  EXPECT_EQ(Make<TSLRealBufferList>()->GetBufferLength(), 0);

  // The stored buffers themselves: a change through either is the list's.
  EXPECT_EQ(list->GetBuffer(0).Get(), short_.Get());
  list->SetItem(0, 0, 10);
  EXPECT_EQ(short_->GetItem(0), 10);
  // After SetBuffer both slots hold long_, so deleting slot 0 leaves the single long_ entry
  // checked below.
  list->SetBuffer(0, long_);
  EXPECT_EQ(list->GetBuffer(0).Get(), long_.Get());
  list->Delete(0);
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{4, 5, 6, 7, 8}}));
}

// A bad buffer index raises EListError, while a bad item index inside a good buffer raises
// ERangeError; item 3 is just past short_'s three items.
TEST_F(RealBufferList, ReportsBadIndexes) {
  EXPECT_THROW(list->GetBuffer(2), EListError);
  EXPECT_THROW(list->GetBufferSize(-1), EListError);
  EXPECT_THROW(list->Delete(2), EListError);
  EXPECT_THROW(list->SetBuffer(2, short_), EListError);
  try {
    list->GetItem(0, 3);
    ADD_FAILURE() << "no range error";
  } catch (const ERangeError& error) {
    EXPECT_STREQ(error.what(), "Index out of range = 3");
  }
  EXPECT_THROW(list->Append(nullptr), EAssertionFailed);
  // The refused null Append added nothing: the count is still 2.
  EXPECT_EQ(list->GetBufferCount(), 2);
}

TEST_F(RealBufferList, SetSizeDeletesResizesAndAppends) {
  // Shrinking to one buffer deletes long_ and keeps short_ itself, grown to 4 items with its first
  // three unchanged; true reports that something changed.
  EXPECT_TRUE(list->SetSize(1, 4, true));
  ASSERT_EQ(list->GetBufferCount(), 1);
  EXPECT_EQ(list->GetBuffer(0).Get(), short_.Get());
  EXPECT_EQ(Items(short_->Read(), short_->Read() + 3), (Items{1, 2, 3}));
  EXPECT_EQ(short_->GetSize(), 4u);

  // Asking for the size the list already has changes nothing and returns false.
  EXPECT_FALSE(list->SetSize(1, 4, true));
  // Growing to three buffers appends one new buffer of 4 items, so buffer 2 has size 4.
  EXPECT_TRUE(list->SetSize(3, 4, false));
  EXPECT_EQ(list->GetBufferCount(), 3);
  EXPECT_EQ(list->GetBufferSize(2), 4);

  // A negative count and an oversized length are both refused; the checks below show the list kept
  // its three buffers of length 4.
  EXPECT_THROW(list->SetSize(-1, 4, true), ERangeError);
  EXPECT_THROW(list->SetSize(1, 0x20000000, true), ERangeError);
  EXPECT_EQ(list->GetBufferCount(), 3);
  EXPECT_EQ(list->GetBufferLength(), 4);
}

TEST_F(RealBufferList, CopiesShareTheStorageOfTheCopiedBuffers) {
  list->AddCustom(Reals({42}));
  // The copy's buffers are new objects sharing short_'s and long_'s storage, and the custom
  // element is copied too; the buffer count stays 2.
  const IPtr<ISLData> copy = list->MakeCopy();
  auto& copied = dynamic_cast<TSLRealBufferList&>(*copy->GetInstance());
  ASSERT_EQ(copied.GetBufferCount(), 2);
  EXPECT_NE(copied.GetBuffer(0).Get(), short_.Get());
  EXPECT_TRUE(Shared(*copied.GetBuffer(0), *short_));
  EXPECT_EQ(copied.GetCustomCount(), 1);

  // Writes through the copy give its buffers their own storage first, so list keeps {1, 2, 3} and
  // {4, 5, 6, 7, 8}.
  copied.SetItem(0, 0, 100);
  copied.GetBuffer(1)->AddValue(1);
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{1, 2, 3}, {4, 5, 6, 7, 8}}));
  EXPECT_EQ(ItemsOf(copied), (std::vector<Items>{{100, 2, 3}, {5, 6, 7, 8, 9}}));

  // CreateData wraps each given buffer in a new object sharing its storage, unlike Append, which
  // stores the very object.
  const IPtr<TSLRealBufferList> made = TSLRealBufferList::CreateData({short_});
  EXPECT_TRUE(Shared(*made->GetBuffer(0), *short_));
  EXPECT_NE(made->GetBuffer(0).Get(), short_.Get());
}

TEST_F(RealBufferList, AssignArrayTakesTheOtherArraysBuffers) {
  // Assigning the list to itself leaves the stored objects as they were.
  list->AssignArray(*list);
  EXPECT_EQ(list->GetBuffer(1).Get(), long_.Get());

  const IPtr<TSLRealBufferList> other = TSLRealBufferList::CreateData({Reals({9})});
  other->AddCustom(Reals({42}));
  list->AssignArray(*other);
  EXPECT_EQ(list->GetBufferCount(), 1);
  EXPECT_EQ(list->GetBuffer(0).Get(), other->GetBuffer(0).Get());  // the very buffer
  EXPECT_EQ(list->GetCustomCount(), 1);

  const double rows[] = {1, 2, 3, 4};
  // A 2 by 2 matrix becomes one buffer per row: {1, 2} and {3, 4}.
  list->AssignArray(*TSLRealMatrixBuffer::CreateData(rows, 2, 2));
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{1, 2}, {3, 4}}));
}

TEST_F(RealBufferList, ComparesBufferByBuffer) {
  EXPECT_TRUE(list->IsEqualArray(*list));
  // Equality compares the items buffer by buffer, not the objects: a new {1, 2, 3} matches short_,
  // a shorter buffer or a missing buffer does not.
  EXPECT_TRUE(list->IsEqualArray(*TSLRealBufferList::CreateData({Reals({1, 2, 3}), long_})));
  EXPECT_FALSE(list->IsEqualArray(*TSLRealBufferList::CreateData({Reals({1, 2}), long_})));
  EXPECT_FALSE(list->IsEqualArray(*TSLRealBufferList::CreateData({short_})));
  // An empty list and an empty matrix buffer compare equal.
  EXPECT_TRUE(Make<TSLRealBufferList>()->IsEqualArray(*Make<TSLRealMatrixBuffer>()));
}

TEST_F(RealBufferList, OperatesOnEveryBuffer) {
  // Each buffer is added to the other list's buffer at the same index, over the items both have:
  // {1, 2, 3} + {10, 10, 10, 10} gives {11, 12, 13}, and {4, …} + {1} changes only the first item
  // to 5.
  list->Add(*TSLRealBufferList::CreateData({Reals({10, 10, 10, 10}), Reals({1})}));
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{11, 12, 13}, {5, 5, 6, 7, 8}}));
  // 12 / 2 gives 6 and 5 / 5 gives 1; the zero divisors give 1e15, and items past the divisor's
  // end stay.
  list->Divide(*TSLRealBufferList::CreateData({Reals({0, 2, 0}), Reals({0, 5})}));
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{1e15, 6, 1e15}, {1e15, 1, 6, 7, 8}}));
  list->Zero();
  // After Zero, subtracting 2 and multiplying by 3 gives −6 in every item of both buffers.
  list->SubtractValue(2);
  list->MultiplyValue(3);
  EXPECT_EQ(ItemsOf(*list), (std::vector<Items>{{-6, -6, -6}, {-6, -6, -6, -6, -6}}));

  // Neutral values leave shared buffers shared.
  const IPtr<TSLRealBuffer> sharer = TSLRealBuffer::CreateEx(*short_);
  list->DivideValue(0);
  list->AddValue(0);
  EXPECT_TRUE(Shared(*short_, *sharer));
}

TEST_F(RealBufferList, IsRegisteredForStoredDocuments) {
  // Creating by class name succeeds only if the list is registered.
  EXPECT_TRUE(runtime::CreateRegisteredObject("TSLRealBufferList"));
}

}  // namespace
}  // namespace vx
