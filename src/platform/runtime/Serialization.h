#pragma once
// The keyed serialiser. An object writes its values under keys into a document
// (a tree of keyed values) and reads them back by key; arrays hold objects of
// any registered class (ClassRegistry.h), which the reader recreates.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Interfaces.h"

namespace vx::runtime {

class SerialReader;
class SerialWriter;

class ISerializable : public virtual IInterface {
 public:
  virtual void SerializationRead(SerialReader& reader) = 0;
  virtual void SerializationWrite(SerialWriter& writer) = 0;
};

struct SerialMember;

// One value of a document.
struct SerialNode {
  enum class Kind { Nil, Boolean, Integer, Real, Text, Bytes, Object, Array };
  Kind kind = Kind::Nil;
  bool boolean = false;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
  std::string className;              // objects written as array elements
  std::vector<SerialMember> members;  // objects: keyed values in the order written
  std::vector<SerialNode> elements;   // arrays
};

struct SerialMember {
  std::string key;
  SerialNode value;
};

class SerialArrayWriter {
 public:
  explicit SerialArrayWriter(SerialNode& array) : array_(array) {}
  // Writes `element` with its class; null writes a nil element.
  void WriteElement(ISerializable* element);

 private:
  SerialNode& array_;
};

class SerialWriter {
 public:
  // Writes into `object`, which becomes an empty object first.
  explicit SerialWriter(SerialNode& object);

  // A second write under a key replaces the first.
  void WriteBoolean(std::string_view key, bool value);
  void WriteInt64(std::string_view key, std::int64_t value);
  void WriteReal(std::string_view key, double value);
  void WriteString(std::string_view key, std::string_view value);
  void WriteBytes(std::string_view key, std::span<const std::uint8_t> value);
  void WriteObject(std::string_view key, ISerializable& object);
  void WriteArray(std::string_view key, const std::function<void(SerialArrayWriter&)>& elements);

 private:
  SerialNode& Put(std::string_view key, SerialNode::Kind kind);
  SerialNode& object_;
};

class SerialArrayReader {
 public:
  explicit SerialArrayReader(const SerialNode& array) : array_(array) {}
  bool HasNext() const { return next_ < array_.elements.size(); }
  // Recreates the next element from its stored class; null for a nil element.
  // A class that is not registered throws ESerializationError.
  IPtr<ISerializable> ReadElement();

 private:
  const SerialNode& array_;
  std::size_t next_ = 0;
};

class SerialReader {
 public:
  explicit SerialReader(const SerialNode& object);

  // Each answers false and changes nothing when the key is absent; a value of
  // another kind throws ESerializationError.
  bool ReadBoolean(std::string_view key, bool& value) const;
  bool ReadInt64(std::string_view key, std::int64_t& value) const;
  bool ReadReal(std::string_view key, double& value) const;
  bool ReadString(std::string_view key, std::string& value) const;
  bool ReadBytes(std::string_view key, std::vector<std::uint8_t>& value) const;
  bool ReadObject(std::string_view key, ISerializable& object) const;
  bool ReadArray(std::string_view key,
                 const std::function<void(SerialArrayReader&)>& elements) const;

 private:
  const SerialNode* Find(std::string_view key, SerialNode::Kind kind) const;
  template <class T>
  bool ReadField(std::string_view key, SerialNode::Kind kind, T SerialNode::*field, T& value) const;
  const SerialNode& object_;
};

SerialNode Serialize(ISerializable& object);
void Deserialize(const SerialNode& document, ISerializable& object);

}  // namespace vx::runtime
