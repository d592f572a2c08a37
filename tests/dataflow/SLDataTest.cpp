/*
 * Tests the custom list that every TSLData carries: how AssignData and MakeCopy copy it, how nil
 * entries and bad indexes are handled, and how it is written to and read from a serial document.
 * TLabelData is the one concrete subclass. It copies itself through AssignData, and it serializes
 * the base part first and then its label. The suite registers it so that Deserialize can rebuild
 * custom items by class.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataflow/SLData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx {

// A data object with a label, copied by its own class. Registered by its class
// name, so it lives outside the anonymous namespace.
class TLabelData final : public TSLData {
 public:
  TLabelData() = default;
  explicit TLabelData(std::string label) : label(std::move(label)) {}

  // The base part, including the custom list, is copied through AssignData onto a new object that
  // carries the same label.
  IPtr<ISLData> MakeCopy() override {
    const IPtr<TLabelData> copy = Make<TLabelData>(label);
    copy->AssignData(GetDataIntf());
    return copy;
  }
  // The base reads before the label, in the same order SerializationWrite writes them.
  void SerializationRead(runtime::SerialReader& reader) override {
    TSLData::SerializationRead(reader);
    reader.ReadString("Label", label);
  }
  void SerializationWrite(runtime::SerialWriter& writer) override {
    TSLData::SerializationWrite(writer);
    writer.WriteString("Label", label);
  }

  std::string label;
};

namespace {

IPtr<ISLData> Label(std::string text) {
  return Make<TLabelData>(std::move(text));
}

std::string LabelOf(const IPtr<ISLData>& data) {
  // Every non-nil custom item in these tests is a TLabelData, so the cast is expected to succeed;
  // nil prints as "nil".
  return data ? data.As<TLabelData>()->label : "nil";
}

std::string CustomLabels(ISLData& data) {
  std::string labels;
  for (std::int32_t i = 0; i < data.GetCustomCount(); ++i) {
    if (i > 0) labels += ',';
    labels += LabelOf(data.GetCustom(i));
  }
  return labels;
}

class SLDataTest : public testing::Test {
 protected:
  // Registration runs once for the suite, before any test, so every Deserialize below can create
  // TLabelData items.
  static void SetUpTestSuite() { runtime::RegisterSerialClass<TLabelData>(); }
};

TEST_F(SLDataTest, CreatedFromNilTheCustomListIsEmpty) {
  class TBare final : public TSLData {
   public:
    explicit TBare(const IPtr<ISLData>& other) : TSLData(other) {}
  };
  EXPECT_EQ(Make<TBare>(nullptr)->GetCustomCount(), 0);
}

TEST_F(SLDataTest, AssignDataCopiesEachCustomItemByItsClassInOrder) {
  const IPtr<ISLData> source = Label("source");
  for (const char* text : {"a", "b", "c"}) source->AddCustom(Label(text));
  const IPtr<TLabelData> target = Make<TLabelData>("target");
  target->AddCustom(Label("old"));
  // The target's "old" item is replaced, not kept: afterwards the list is exactly a,b,c.
  target->AssignData(source);
  EXPECT_EQ(CustomLabels(*target), "a,b,c");
  // Each copied item is a new object, not the source's pointer.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_NE(target->GetCustom(i), source->GetCustom(i));
}

TEST_F(SLDataTest, AssignDataCopiesANilCustomItemAsNil) {
  const IPtr<ISLData> source = Label("source");
  source->AddCustom(Label("a"));
  source->AddCustom(nullptr);
  source->AddCustom(Label("c"));
  const IPtr<TLabelData> copy = Make<TLabelData>();
  copy->AssignData(source);
  EXPECT_EQ(CustomLabels(*copy), "a,nil,c");
}

TEST_F(SLDataTest, CustomItemsAreCopiedDeeply) {
  const IPtr<ISLData> inner = Label("inner");
  inner->AddCustom(Label("innermost"));
  const IPtr<ISLData> source = Label("source");
  source->AddCustom(inner);
  const IPtr<ISLData> copy = source->MakeCopy();
  EXPECT_EQ(CustomLabels(*copy->GetCustom(0)), "innermost");
  // The nested item two levels down is also a new object, so the copy reaches every depth.
  EXPECT_NE(copy->GetCustom(0)->GetCustom(0), inner->GetCustom(0));
}

TEST_F(SLDataTest, AnIndexOutsideTheCustomListIsTheListsError) {
  const IPtr<ISLData> data = Label("x");
  data->AddCustom(Label("a"));
  EXPECT_THROW(data->GetCustom(1), EListError);
  // Both an index past the end and a negative index throw EListError, and the failed reads leave
  // the count at 1.
  EXPECT_THROW(data->GetCustom(-1), EListError);
  EXPECT_EQ(data->GetCustomCount(), 1);
}

TEST_F(SLDataTest, TheBaseClassCannotCopy) {
  class TBare final : public TSLData {};
  const IPtr<TBare> bare = Make<TBare>();
  EXPECT_THROW(bare->MakeCopy(), EAbstractError);
  // GetInstance answers the object itself, even for a class that cannot copy.
  EXPECT_EQ(bare->GetInstance(), bare.Get());
}

TEST_F(SLDataTest, WithoutCustomItemsItWritesAnEmptyCustomArray) {
  const IPtr<TLabelData> data = Make<TLabelData>("x");
  const runtime::SerialNode document = runtime::Serialize(*data);
  // The two members are the custom array first and then the label.
  ASSERT_EQ(document.members.size(), 2u);
  EXPECT_EQ(document.members[0].key, "Custom");
  EXPECT_EQ(document.members[0].value.kind, runtime::SerialNode::Kind::Array);
  EXPECT_TRUE(document.members[0].value.elements.empty());
  const IPtr<TLabelData> read = Make<TLabelData>();
  read->AddCustom(Label("dropped"));
  runtime::Deserialize(document, *read);
  // Reading an empty array clears the items the target already had.
  EXPECT_EQ(read->GetCustomCount(), 0);
}

TEST_F(SLDataTest, CustomItemsReadBackAsNewObjectsAndNilOnesAreSkipped) {
  const IPtr<ISLData> source = Label("source");
  source->AddCustom(Label("a"));
  source->AddCustom(nullptr);
  const IPtr<ISLData> b = Label("b");
  b->AddCustom(Label("b1"));
  source->AddCustom(b);
  const runtime::SerialNode document = runtime::Serialize(*source.As<TLabelData>());
  const IPtr<TLabelData> read = Make<TLabelData>();
  runtime::Deserialize(document, *read);
  EXPECT_EQ(read->label, "source");
  // The nil item is not written, so "b" moves from index 2 to index 1, and its own custom item is
  // read back with it.
  EXPECT_EQ(CustomLabels(*read), "a,b");
  EXPECT_EQ(CustomLabels(*read->GetCustom(1)), "b1");
}

}  // namespace
}  // namespace vx
