/*
 * Tests the serial document. An object's SerializationWrite stores named values into a SerialNode
 * through a SerialWriter, and SerializationRead takes them back through a SerialReader under the
 * same keys. Arrays may hold objects of different registered classes, or null, and each element is
 * recreated by its class name on reading, so element classes must be registered first. Reading an
 * absent key returns false and leaves the target unchanged, while a key of another kind or an
 * unknown class throws ESerializationError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Serialization.h"

namespace vx::runtime {

// Registered classes are looked up by their class name, so they live outside
// the anonymous namespace.
class TStamp final : public TInterfacedObject, public virtual ISerializable {
 public:
  bool available = false;
  std::int64_t number = 0;
  // Reads use the same keys as SerializationWrite; a key missing from the document leaves its
  // field as it was.
  void SerializationRead(SerialReader& reader) override {
    reader.ReadBoolean("Available", available);
    reader.ReadInt64("BufferNumber", number);
  }
  void SerializationWrite(SerialWriter& writer) override {
    writer.WriteBoolean("Available", available);
    writer.WriteInt64("BufferNumber", number);
  }
};

class TRecord final : public TInterfacedObject, public virtual ISerializable {
 public:
  double rate = 0;
  std::string caption;
  std::vector<std::uint8_t> data;
  // Elements may be of any registered class, or null.
  std::vector<IPtr<ISerializable>> items;

  void SerializationRead(SerialReader& reader) override {
    reader.ReadReal("Rate", rate);
    reader.ReadString("Caption", caption);
    reader.ReadBytes("Data", data);
    reader.ReadArray("Items", [this](SerialArrayReader& elements) {
      // The items are cleared first so that reading into a used record does not append to its old
      // items.
      items.clear();
      while (elements.HasNext()) items.push_back(elements.ReadElement());
    });
  }
  void SerializationWrite(SerialWriter& writer) override {
    writer.WriteReal("Rate", rate);
    writer.WriteString("Caption", caption);
    writer.WriteBytes("Data", data);
    writer.WriteArray("Items", [this](SerialArrayWriter& elements) {
      for (const IPtr<ISerializable>& item : items) elements.WriteElement(item.Get());
    });
  }
};

namespace {

class SerializationTest : public testing::Test {
 protected:
  // Registration happens once for the whole suite, before any test reads an element.
  static void SetUpTestSuite() {
    RegisterSerialClass<TStamp>();
    RegisterSerialClass<TRecord>();
  }
};

TEST_F(SerializationTest, ValuesAndPolymorphicArraysReadBackAsWritten) {
  TRecord record;
  record.rate = 44100.5;
  record.caption = "Entrée audio";
  record.data = {1, 2, 3};
  const IPtr<TStamp> stamp = Make<TStamp>();
  stamp->available = true;
  // Minus 2 to the 40th is a value that needs more than 32 bits.
  stamp->number = -(std::int64_t{1} << 40);
  const IPtr<TRecord> nested = Make<TRecord>();
  nested->caption = "nested";
  // The null element in the middle must come back as null, with the other two still in their
  // places.
  record.items = {stamp, nullptr, nested};

  const SerialNode document = Serialize(record);
  TRecord copy;
  Deserialize(document, copy);
  EXPECT_EQ(copy.rate, 44100.5);
  EXPECT_EQ(copy.caption, "Entrée audio");
  EXPECT_EQ(copy.data, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_EQ(copy.items.size(), 3u);
  const IPtr<TStamp> readStamp = copy.items[0].As<TStamp>();
  ASSERT_TRUE(readStamp);
  // Reading creates a new object rather than handing back the one that was written.
  EXPECT_NE(readStamp, stamp);
  EXPECT_TRUE(readStamp->available);
  EXPECT_EQ(readStamp->number, stamp->number);
  EXPECT_FALSE(copy.items[1]);
  ASSERT_TRUE(copy.items[2].As<TRecord>());
  EXPECT_EQ(copy.items[2].As<TRecord>()->caption, "nested");
}

TEST_F(SerializationTest, KeysKeepTheirOrderAndALaterWriteReplacesAnEarlierOne) {
  SerialNode document;
  SerialWriter writer(document);
  writer.WriteInt64("Size", 1);
  writer.WriteBoolean("Channels", true);
  // Writing "Size" again overwrites its value in place, so Size stays first with 2 and there are
  // two members, not three.
  writer.WriteInt64("Size", 2);
  ASSERT_EQ(document.members.size(), 2u);
  EXPECT_EQ(document.members[0].key, "Size");
  EXPECT_EQ(document.members[0].value.integer, 2);
  EXPECT_EQ(document.members[1].key, "Channels");
}

TEST_F(SerializationTest, AnAbsentKeyChangesNothingAndAnotherKindIsAnError) {
  SerialNode document;
  SerialWriter(document).WriteString("Caption", "x");
  const SerialReader reader(document);
  double rate = 7;
  // The key is absent, so the read returns false and rate keeps 7.
  EXPECT_FALSE(reader.ReadReal("Rate", rate));
  EXPECT_EQ(rate, 7);
  // Caption holds a string, so reading it as a real throws.
  EXPECT_THROW(reader.ReadReal("Caption", rate), ESerializationError);
  TStamp stamp;
  EXPECT_FALSE(reader.ReadObject("SequenceStamp", stamp));
  EXPECT_FALSE(reader.ReadArray("Items", [](SerialArrayReader&) { FAIL(); }));
}

TEST_F(SerializationTest, AnElementOfAnUnregisteredClassCannotBeRead) {
  // This class is defined locally and never registered, so it can be written, but on reading its
  // class name finds nothing.
  class TUnknown final : public TInterfacedObject, public virtual ISerializable {
   public:
    void SerializationRead(SerialReader&) override {}
    void SerializationWrite(SerialWriter&) override {}
  };
  TRecord record;
  record.items = {Make<TUnknown>()};
  const SerialNode document = Serialize(record);
  TRecord copy;
  try {
    Deserialize(document, copy);
    FAIL();
  } catch (const ESerializationError& e) {
    // The message names the class that was looked up.
    EXPECT_EQ(e.Message(), "Class TUnknown not found");
  }
}

TEST_F(SerializationTest, ARegisteredClassIsCreatedByName) {
  EXPECT_TRUE(CreateRegisteredObject("TStamp").As<TStamp>());
  // An unknown name gives a null pointer rather than an error.
  EXPECT_FALSE(CreateRegisteredObject("TNothing"));
}

}  // namespace
}  // namespace vx::runtime
