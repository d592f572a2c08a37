// The real matrix buffer: its shape and row layout, the element range errors,
// the rows as a buffer array, copy-on-write between sharers, SetSize's cases
// and the matrices made from other data objects.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TypedBufferTesting.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLRealBufferList.h"
#include "dataflow/SLRealMatrixBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::Shared;
using Items = std::vector<double>;

// Builds a real buffer holding exactly the given items through the shared Of helper; the tests use
// it for rows, operands and sources of shape.
IPtr<TSLRealBuffer> Reals(std::initializer_list<double> items) {
  return testing_buffers::Of<TSLRealBuffer>(items);
}

// A rows × cols matrix holding 1, 2, 3, … row after row.
IPtr<TSLRealMatrixBuffer> Counting(std::uint32_t rows, std::uint32_t cols) {
  // Fills the flat storage row after row, so element (r, c) holds r * cols + c + 1; in Counting(2,
  // 3) element (1, 0) is 4 and (1, 2) is 6.
  const IPtr<TSLRealMatrixBuffer> matrix = TSLRealMatrixBuffer::CreateSize(rows, cols);
  double* items = matrix->Write();
  for (std::uint32_t i = 0; i < rows * cols; ++i) items[i] = i + 1;
  return matrix;
}

// Runs the call and returns the message of an ERangeError it throws, or "no error" if it returns
// normally; any other exception passes on to the test.
std::string RangeErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ERangeError& error) {
    return error.what();
  }
  return "no error";
}

TEST(RealMatrixBuffer, HoldsItsRowsOneAfterTheOther) {
  const IPtr<TSLRealMatrixBuffer> filled = TSLRealMatrixBuffer::CreateValue(2.5, 2, 3);
  EXPECT_EQ(filled->GetRows(), 2);
  EXPECT_EQ(filled->GetCols(), 3);
  EXPECT_EQ(filled->GetSize(), 6u);
  // Six doubles at 8 bytes each give the 48 bytes.
  EXPECT_EQ(filled->GetByteSize(), 48u);
  EXPECT_EQ(ItemsIn(*filled), Items(6, 2.5));

  const double data[] = {1, 2, 3, 4, 5, 6};
  const IPtr<TSLRealMatrixBuffer> matrix = TSLRealMatrixBuffer::CreateData(data, 2, 3);
  EXPECT_EQ(matrix->GetElement(1, 0), 4);
  EXPECT_EQ(matrix->GetItem(0, 2), 3);
  // CreateData copies the items row after row, so row 1 is the second group of three.
  EXPECT_EQ(ItemsIn(*matrix->GetRow(1)), (Items{4, 5, 6}));
  // Seen as a buffer array, the matrix has one buffer per row, each as long as a row.
  EXPECT_EQ(matrix->GetBufferCount(), 2);
  EXPECT_EQ(matrix->GetBufferLength(), 3);
  EXPECT_EQ(matrix->GetBufferSize(1), 3);

  // A default-made matrix has no rows, no columns and no items.
  const IPtr<TSLRealMatrixBuffer> empty = Make<TSLRealMatrixBuffer>();
  EXPECT_EQ(empty->GetRows(), 0);
  EXPECT_EQ(empty->GetCols(), 0);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(RealMatrixBuffer, TheAccessObjectAnswersTheShape) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 3);
  // CreateEx makes a second matrix over the same storage, so the write below shows whether the
  // storage is split first.
  const IPtr<TSLRealMatrixBuffer> sharer = TSLRealMatrixBuffer::CreateEx(*matrix);
  const IPtr<ISLRealMatrixBufferAccess> access =
      matrix->Data(TBufferAccessModes{TBufferAccessMode::Read, TBufferAccessMode::Write});
  EXPECT_EQ(access->GetCols(), 3);
  EXPECT_EQ(access->GetRows(), 2);
  EXPECT_EQ(access->GetSize(), 6u);
  access->GetData()[0] = 9;  // a private copy first
  EXPECT_EQ(matrix->GetElement(0, 0), 9);
  EXPECT_EQ(sharer->GetElement(0, 0), 1);
  // The access object answers the matrix's current shape, not the shape it had when it was opened.
  matrix->SetSize(3, 4, false);
  EXPECT_EQ(access->GetCols(), 4);
  EXPECT_EQ(access->GetRows(), 3);
}

TEST(RealMatrixBuffer, ElementIndexesAreTestedColumnFirst) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 3);
  // The column is checked before the row, so (2, 3), with both out of range, reports the column.
  EXPECT_EQ(RangeErrorOf([&] { matrix->GetElement(0, 3); }), "Column out of range = 3");
  EXPECT_EQ(RangeErrorOf([&] { matrix->GetElement(2, 0); }), "Row out of range = 2");
  EXPECT_EQ(RangeErrorOf([&] { matrix->GetElement(2, 3); }), "Column out of range = 3");
  // A negative index arrives as an unsigned 32-bit value, so -1 is reported as 4294967295, which
  // is 2^32 - 1.
  EXPECT_EQ(RangeErrorOf([&] { matrix->GetItem(0, -1); }), "Column out of range = 4294967295");
  EXPECT_EQ(RangeErrorOf([&] { matrix->SetElement(-1, 0, 1); }), "Row out of range = 4294967295");
  EXPECT_EQ(RangeErrorOf([&] { matrix->GetRow(2); }), "Row out of range = 2");
  EXPECT_EQ(RangeErrorOf([&] { matrix->SetRow(-1, *Reals({1})); }),
            "Row out of range = 4294967295");
  // None of the failed calls changed an item.
  EXPECT_EQ(ItemsIn(*matrix), (Items{1, 2, 3, 4, 5, 6}));
}

TEST(RealMatrixBuffer, WritesMakeTheStorageItsOwnAndLeaveSharersAlone) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 3);
  // CreateCopy shares the storage and the shape, so the matrix and the sharer start on one block.
  const IPtr<TSLRealMatrixBuffer> sharer = TSLRealMatrixBuffer::CreateCopy(matrix);
  EXPECT_TRUE(Shared(*matrix, *sharer));
  EXPECT_EQ(sharer->GetRows(), 2);

  // Even a bad index leaves the matrix on a private copy of its items.
  EXPECT_THROW(matrix->SetElement(0, 3, 0), ERangeError);
  // The failed SetElement split the storage before it checked the column.
  EXPECT_FALSE(Shared(*matrix, *sharer));
  matrix->SetElement(1, 2, 60);
  // Only the buffer's two items are written; the third item of row 0 stays 3.
  matrix->SetRow(0, *Reals({10, 20}));  // a shorter buffer: the rest of the row stays
  EXPECT_EQ(ItemsIn(*matrix), (Items{10, 20, 3, 4, 5, 60}));
  EXPECT_EQ(ItemsIn(*sharer), (Items{1, 2, 3, 4, 5, 6}));

  const IPtr<ISLData> copy = sharer->MakeCopy();
  // MakeCopy returns a generic data interface; GetInstance reaches the concrete matrix, whose
  // storage is still shared with the sharer.
  auto& copied = dynamic_cast<TSLRealMatrixBuffer&>(*copy->GetInstance());
  EXPECT_TRUE(Shared(copied, *sharer));
  // Only the first three of the four items fit a row of three columns; the sharer keeps its own
  // items.
  copied.SetBuffer(1, Reals({7, 8, 9, 99}));  // a longer buffer: the row's length only
  EXPECT_EQ(ItemsIn(copied), (Items{1, 2, 3, 7, 8, 9}));
  EXPECT_EQ(ItemsIn(*sharer), (Items{1, 2, 3, 4, 5, 6}));
}

TEST(RealMatrixBuffer, ARowIsHandedOutAsACopy) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 2);
  // The row comes back as a separate buffer: writing to it leaves the matrix alone, and writing to
  // the matrix leaves it alone.
  const IPtr<ISLRealBuffer> row = matrix->GetBuffer(1);
  row->SetItem(0, 30);
  matrix->SetElement(1, 1, 40);
  EXPECT_EQ(ItemsIn(*row), (Items{30, 4}));
  EXPECT_EQ(ItemsIn(*matrix), (Items{1, 2, 3, 40}));
}

TEST(RealMatrixBuffer, CombinesRowsWithTheBuffersOfAnyArray) {
  // Longer buffers give only the row's length; rows without a buffer stay.
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(3, 2);
  // Three rows and two buffers: row 0 gets {10, 20} for 11, 22; row 1 gets only 100 on its first
  // item (3 + 100 = 103, 4 stays); row 2 has no buffer and keeps 5, 6.
  matrix->Add(*TSLRealBufferList::CreateData({Reals({10, 20, 30}), Reals({100})}));
  EXPECT_EQ(ItemsIn(*matrix), (Items{11, 22, 103, 4, 5, 6}));

  // A matrix of the same shape subtracts item by item, taking back the original 1 to 6.
  matrix->Subtract(*Counting(3, 2));
  EXPECT_EQ(ItemsIn(*matrix), (Items{10, 20, 100, 0, 0, 0}));
  // A 1×2 matrix of twos reaches only row 0: 10, 20 become 20, 40 and the other rows stay.
  matrix->Multiply(*TSLRealMatrixBuffer::CreateValue(2, 1, 2));
  EXPECT_EQ(ItemsIn(*matrix), (Items{20, 40, 100, 0, 0, 0}));

  // A matrix combined with itself reads its own rows.
  matrix->Add(*matrix);
  // Every item doubles, so the rows were read correctly while being written.
  EXPECT_EQ(ItemsIn(*matrix), (Items{40, 80, 200, 0, 0, 0}));
}

TEST(RealMatrixBuffer, ZeroDivisorsGiveTheRealBuffersReplacements) {
  const double data[] = {2, -2, 0, 6, 8, 0, 0, 0};
  const IPtr<TSLRealMatrixBuffer> matrix = TSLRealMatrixBuffer::CreateData(data, 2, 4);
  // Row 0 is divided by {0, 0, 0, 3} and row 1 by {2, 1, 1, 1}; the zero divisors give fixed
  // finite results instead of infinities, while 6 / 3 = 2 and 8 / 2 = 4.
  matrix->Divide(*TSLRealBufferList::CreateData({Reals({0, 0, 0, 3}), Reals({2, 1, 1, 1})}));
  EXPECT_EQ(ItemsIn(*matrix), (Items{1e15, -1e14, 0, 2, 4, 0, 0, 0}));
}

TEST(RealMatrixBuffer, ConstantOperationsCoverEveryItemAndSkipNeutralValues) {
  struct Case {
    const char* name;
    std::function<void(TSLRealMatrixBuffer&)> operation;
    Items result;  // from [1, 2, 3, 4]; empty: left alone and still shared
  };
  // The first five cases leave the matrix as it was and sharing its storage; the rest write, and
  // so each must take a private copy first.
  const Case cases[] = {
      {"AddValue(0)", [](TSLRealMatrixBuffer& m) { m.AddValue(0); }, {}},
      {"SubtractValue(0)", [](TSLRealMatrixBuffer& m) { m.SubtractValue(0); }, {}},
      {"MultiplyValue(1)", [](TSLRealMatrixBuffer& m) { m.MultiplyValue(1); }, {}},
      {"DivideValue(1)", [](TSLRealMatrixBuffer& m) { m.DivideValue(1); }, {}},
      {"DivideValue(0)", [](TSLRealMatrixBuffer& m) { m.DivideValue(0); }, {}},
      {"AddValue(1)", [](TSLRealMatrixBuffer& m) { m.AddValue(1); }, {2, 3, 4, 5}},
      {"SubtractValue(1)", [](TSLRealMatrixBuffer& m) { m.SubtractValue(1); }, {0, 1, 2, 3}},
      {"MultiplyValue(2)", [](TSLRealMatrixBuffer& m) { m.MultiplyValue(2); }, {2, 4, 6, 8}},
      {"DivideValue(4)", [](TSLRealMatrixBuffer& m) { m.DivideValue(4); }, {0.25, 0.5, 0.75, 1}},
      {"SetValue(7)", [](TSLRealMatrixBuffer& m) { m.SetValue(7); }, {7, 7, 7, 7}},
      {"Zero", [](TSLRealMatrixBuffer& m) { m.Zero(); }, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh [1, 2, 3, 4] and a sharer, so Shared afterwards tells whether
    // the operation wrote.
    const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 2);
    const IPtr<TSLRealMatrixBuffer> sharer = TSLRealMatrixBuffer::CreateEx(*matrix);
    c.operation(*matrix);
    EXPECT_EQ(Shared(*matrix, *sharer), c.result.empty());
    EXPECT_EQ(ItemsIn(*matrix), c.result.empty() ? (Items{1, 2, 3, 4}) : c.result);
    EXPECT_EQ(ItemsIn(*sharer), (Items{1, 2, 3, 4}));
  }
}

TEST(RealMatrixBuffer, SetSizeKeepsTheBlockWhereItCan) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(3, 2);
  int notified = 0;
  // Counts change notifications, so each SetSize that changes the shape can be checked against the
  // ones that don't.
  matrix->ChangeNotify().Add([&] { ++notified; });
  // The block's address, kept to check that a reshape within it moves nothing.
  const double* block = matrix->Read();

  // A single owner within its block: the items keep their flat order.
  EXPECT_TRUE(matrix->SetSize(2, 3, true));
  // Six items fit the old block of six, so the address stays; the items keep their flat order,
  // which puts 4 at (1, 0) in the new shape.
  EXPECT_EQ(matrix->Read(), block);
  EXPECT_EQ(matrix->GetElement(1, 0), 4);
  // The same shape again returns false and sends no notification.
  EXPECT_FALSE(matrix->SetSize(2, 3, true));
  EXPECT_EQ(notified, 1);

  // Fewer items keep the block even when it is shared.
  const IPtr<TSLRealMatrixBuffer> sharer = TSLRealMatrixBuffer::CreateEx(*matrix);
  // Two items need less than the shared block holds, so both matrices stay on it.
  EXPECT_TRUE(matrix->SetSize(1, 2, true));
  EXPECT_TRUE(Shared(*matrix, *sharer));
  EXPECT_EQ(ItemsIn(*matrix), (Items{1, 2}));

  // More items than the shared block holds: a new block with the old one's items.
  EXPECT_TRUE(matrix->SetSize(2, 4, true));
  // Eight items need more than the six in the shared block, so a new block is made and the first
  // six items are copied into it.
  EXPECT_FALSE(Shared(*matrix, *sharer));
  EXPECT_EQ(Items(matrix->Read(), matrix->Read() + 6), (Items{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ItemsIn(*sharer), (Items{1, 2, 3, 4, 5, 6}));

  // An empty shape keeps the storage and takes the given counts.
  EXPECT_TRUE(matrix->SetSize(0, 5, false));
  // No rows means no items and no bytes, although five columns are recorded.
  EXPECT_EQ(matrix->GetRows(), 0);
  EXPECT_EQ(matrix->GetCols(), 5);
  EXPECT_EQ(matrix->GetByteSize(), 0u);
  // Four notifications: one each for 2×3, 1×2, 2×4 and 0×5, none for the repeated 2×3.
  EXPECT_EQ(notified, 4);
}

TEST(RealMatrixBuffer, SetSizeRefusesImpossibleShapesBeforeAnyChange) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 2);
  // -1 arrives as 4294967295 rows.
  EXPECT_THROW(matrix->SetSize(-1, 2, false), ERangeError);
  // 65536 × 65536 is 2^32 items, one more than a 32-bit count holds.
  EXPECT_THROW(matrix->SetSize(65536, 65536, false), ERangeError);
  // 2^31 rows with no columns is still refused, so the row count is checked on its own and not
  // only through the product.
  EXPECT_THROW(TSLRealMatrixBuffer::CreateSize(0x80000000u, 0), ERangeError);
  // The refused shapes left the shape and the items as they were.
  EXPECT_EQ(matrix->GetRows(), 2);
  EXPECT_EQ(ItemsIn(*matrix), (Items{1, 2, 3, 4}));
}

TEST(RealMatrixBuffer, CreateUniversalTakesMatricesArraysAndAnyMemoryBuffer) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 3);
  // A matrix source is shared as it is, shape included.
  const IPtr<TSLRealMatrixBuffer> same = TSLRealMatrixBuffer::CreateUniversal(matrix);
  EXPECT_TRUE(Shared(*same, *matrix));
  EXPECT_EQ(same->GetRows(), 2);
  EXPECT_EQ(same->GetCols(), 3);

  // Rows of a list's buffers, shorter ones ending in zeros.
  const IPtr<TSLRealMatrixBuffer> fromList = TSLRealMatrixBuffer::CreateUniversal(
      TSLRealBufferList::CreateData({Reals({1, 2, 3}), Reals({4, 5, 6, 7, 8})}));
  // Two buffers give two rows; the longer buffer's five items give the columns, and the three-item
  // row ends in two zeros.
  EXPECT_EQ(fromList->GetRows(), 2);
  EXPECT_EQ(fromList->GetCols(), 5);
  EXPECT_EQ(ItemsIn(*fromList), (Items{1, 2, 3, 0, 0, 4, 5, 6, 7, 8}));

  // One row over the storage of any memory buffer, its bytes seen as doubles.
  const IPtr<TSLRealBuffer> reals = Reals({1, 2, 3, 4});
  // A real buffer becomes one row over its own storage, one column per item.
  const IPtr<TSLRealMatrixBuffer> row = TSLRealMatrixBuffer::CreateUniversal(reals);
  EXPECT_TRUE(Shared(*row, *reals));
  EXPECT_EQ(row->GetRows(), 1);
  EXPECT_EQ(row->GetCols(), 4);
  const IPtr<TSLRealMatrixBuffer> bytes =
      TSLRealMatrixBuffer::CreateUniversal(TSLBlockBuffer::CreateSize(12));
  // Twelve bytes hold one whole double; the 4 bytes left over are not part of the matrix.
  EXPECT_EQ(bytes->GetCols(), 1);
  EXPECT_EQ(bytes->GetByteSize(), 8u);

  // Without a data object to look at, CreateUniversal throws EIntfCastError.
  EXPECT_THROW(TSLRealMatrixBuffer::CreateUniversal(nullptr), EIntfCastError);
}

TEST(RealMatrixBuffer, AssignTakesTheShapeOfWhatItShares) {
  // The shape always describes the bytes shared: a real buffer becomes one row.
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(10, 10);
  const IPtr<TSLRealBuffer> reals = Reals({1, 2});
  // The matrix now shares the real buffer's storage and takes its shape of 1×2, so an index valid
  // in the old 10×10 shape is refused.
  matrix->Assign(reals);
  EXPECT_TRUE(Shared(*matrix, *reals));
  EXPECT_EQ(matrix->GetRows(), 1);
  EXPECT_EQ(matrix->GetCols(), 2);
  EXPECT_THROW(matrix->GetElement(9, 9), ERangeError);

  // Assigning another matrix takes its shape and its items.
  matrix->Assign(Counting(2, 3));
  EXPECT_EQ(matrix->GetRows(), 2);
  EXPECT_EQ(matrix->GetCols(), 3);
  EXPECT_EQ(matrix->GetElement(1, 2), 6);
}

TEST(RealMatrixBuffer, AssignArrayTakesTheBuffersAndTheCustomData) {
  const IPtr<TSLRealBufferList> list = TSLRealBufferList::CreateData({Reals({1}), Reals({2, 3})});
  // Custom data rides along with the list's buffers and is taken over by AssignArray.
  list->AddCustom(Reals({42}));
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(3, 3);
  matrix->AssignArray(*list);
  // Two buffers give two rows; the longest buffer's two items give the columns.
  EXPECT_EQ(matrix->GetRows(), 2);
  EXPECT_EQ(matrix->GetCols(), 2);
  EXPECT_EQ(matrix->GetElement(0, 0), 1);
  EXPECT_EQ(ItemsIn(*matrix->GetRow(1)), (Items{2, 3}));
  // ASSERT stops the test here, so the self-assignment below always starts with one custom item.
  ASSERT_EQ(matrix->GetCustomCount(), 1);

  // Assigned to itself, a matrix keeps everything, its custom data too.
  matrix->AssignArray(*matrix);
  EXPECT_EQ(matrix->GetCustomCount(), 1);
  EXPECT_EQ(ItemsIn(*matrix->GetRow(1)), (Items{2, 3}));
}

TEST(RealMatrixBuffer, ComparesRowsWithAnyArray) {
  const IPtr<TSLRealMatrixBuffer> matrix = Counting(2, 2);
  EXPECT_TRUE(matrix->IsEqualArray(*matrix));
  // Equal when every row matches the buffer at its index, item for item.
  EXPECT_TRUE(matrix->IsEqualArray(*TSLRealBufferList::CreateData({Reals({1, 2}), Reals({3, 4})})));
  // A buffer one item short of its row makes the arrays unequal.
  EXPECT_FALSE(matrix->IsEqualArray(*TSLRealBufferList::CreateData({Reals({1, 2}), Reals({3})})));
  // A missing row makes the arrays unequal too.
  EXPECT_FALSE(matrix->IsEqualArray(*TSLRealBufferList::CreateData({Reals({1, 2})})));
  // An empty matrix and an empty list compare equal.
  EXPECT_TRUE(Make<TSLRealMatrixBuffer>()->IsEqualArray(*Make<TSLRealBufferList>()));
  // The generic comparison looks at the bytes only, and only between matrices.
  EXPECT_TRUE(matrix->IsEqual(*TSLRealMatrixBuffer::CreateUniversal(Reals({1, 2, 3, 4}))));
  // A real buffer with the same bytes is not a matrix, so the answer is false.
  EXPECT_FALSE(matrix->IsEqual(*Reals({1, 2, 3, 4})));
}

TEST(RealMatrixBuffer, ARealBufferMadeFromAnArrayHasRoomForItsItems) {
  // Room for every item: 2 × 3 = 6 for the matrix, 3 + 5 = 10 for the list below.
  EXPECT_EQ(TSLRealBuffer::CreateBufferArray(*Counting(2, 3))->GetSize(), 6u);
  const IPtr<TSLRealBufferList> list =
      TSLRealBufferList::CreateData({Reals({1, 2, 3}), Reals({4, 5, 6, 7, 8})});
  EXPECT_EQ(TSLRealBuffer::CreateBufferArray(*list)->GetSize(), 10u);
}

TEST(RealMatrixBuffer, IsRegisteredForStoredDocuments) {
  // Creating by class name must succeed, since documents store the class name.
  EXPECT_TRUE(runtime::CreateRegisteredObject("TSLRealMatrixBuffer"));
}

}  // namespace
}  // namespace vx
