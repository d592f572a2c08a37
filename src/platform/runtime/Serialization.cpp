/*
 * Builds and reads the keyed document tree. Serialize and WriteObject hand the object a
 * SerialWriter over a node that the writer resets to an empty object, and each write puts one
 * keyed member; array elements record their class name beside their contents. Deserialize and
 * ReadObject hand the object a SerialReader, whose reads look up a key and check its kind.
 * SerialArrayReader walks the elements in order, recreating each one by class name through the
 * class registry before deserialising into it. Writing and reading recurse through nested objects
 * and arrays.
 */
#include "platform/runtime/Serialization.h"

#include <algorithm>

#include "platform/rtl/ClassName.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx::runtime {

namespace {

void WriteInto(SerialNode& node, ISerializable& object) {
  SerialWriter writer(node);
  object.SerializationWrite(writer);
}

}  // namespace

// ---- writing ----

SerialWriter::SerialWriter(SerialNode& object) : object_(object) {
  // Clears whatever the node held, so writing into a used node leaves only the new members.
  object_ = SerialNode();
  object_.kind = SerialNode::Kind::Object;
}

// Linear search by key: a repeated key keeps its first position and gets a fresh value, so writing
// A, B, A gives the members A, B, with A holding its second value.
SerialNode& SerialWriter::Put(std::string_view key, SerialNode::Kind kind) {
  auto member = std::find_if(object_.members.begin(), object_.members.end(),
                             [&](const SerialMember& m) { return m.key == key; });
  if (member == object_.members.end()) {
    object_.members.push_back(SerialMember{std::string(key), {}});
    member = object_.members.end() - 1;
  }
  // A fresh node, so a key rewritten with another kind keeps no stale text, bytes or members.
  member->value = SerialNode();
  member->value.kind = kind;
  return member->value;
}

void SerialWriter::WriteBoolean(std::string_view key, bool value) {
  Put(key, SerialNode::Kind::Boolean).boolean = value;
}

void SerialWriter::WriteInt64(std::string_view key, std::int64_t value) {
  Put(key, SerialNode::Kind::Integer).integer = value;
}

void SerialWriter::WriteReal(std::string_view key, double value) {
  Put(key, SerialNode::Kind::Real).real = value;
}

void SerialWriter::WriteString(std::string_view key, std::string_view value) {
  Put(key, SerialNode::Kind::Text).text = value;
}

void SerialWriter::WriteBytes(std::string_view key, std::span<const std::uint8_t> value) {
  Put(key, SerialNode::Kind::Bytes).bytes.assign(value.begin(), value.end());
}

void SerialWriter::WriteObject(std::string_view key, ISerializable& object) {
  WriteInto(Put(key, SerialNode::Kind::Object), object);
}

void SerialWriter::WriteArray(std::string_view key,
                              const std::function<void(SerialArrayWriter&)>& elements) {
  SerialArrayWriter writer(Put(key, SerialNode::Kind::Array));
  elements(writer);
}

void SerialArrayWriter::WriteElement(ISerializable* element) {
  // The new element starts as Nil; a null element stays that way, with no class name.
  SerialNode& node = array_.elements.emplace_back();
  if (element == nullptr) return;
  WriteInto(node, *element);
  // Set after WriteInto, because the SerialWriter constructor resets the node and would wipe a
  // class name set earlier.
  node.className = ClassNameOf(*element);
}

// ---- reading ----

SerialReader::SerialReader(const SerialNode& object) : object_(object) {
  if (object_.kind != SerialNode::Kind::Object) {
    throw ESerializationError("The document holds no object");
  }
}

// An absent key gives null so that the reads can answer false; a present key of the wrong kind
// throws rather than being ignored.
const SerialNode* SerialReader::Find(std::string_view key, SerialNode::Kind kind) const {
  const auto member = std::find_if(object_.members.begin(), object_.members.end(),
                                   [&](const SerialMember& m) { return m.key == key; });
  if (member == object_.members.end()) return nullptr;
  if (member->value.kind != kind) {
    throw ESerializationError(Format("The value of \"%.*s\" is of another kind",
                                     static_cast<int>(key.size()), key.data()));
  }
  return &member->value;
}

template <class T>
bool SerialReader::ReadField(std::string_view key, SerialNode::Kind kind, T SerialNode::*field,
                             T& value) const {
  const SerialNode* node = Find(key, kind);
  if (node != nullptr) value = node->*field;
  return node != nullptr;
}

bool SerialReader::ReadBoolean(std::string_view key, bool& value) const {
  return ReadField(key, SerialNode::Kind::Boolean, &SerialNode::boolean, value);
}

bool SerialReader::ReadInt64(std::string_view key, std::int64_t& value) const {
  return ReadField(key, SerialNode::Kind::Integer, &SerialNode::integer, value);
}

bool SerialReader::ReadReal(std::string_view key, double& value) const {
  return ReadField(key, SerialNode::Kind::Real, &SerialNode::real, value);
}

bool SerialReader::ReadString(std::string_view key, std::string& value) const {
  return ReadField(key, SerialNode::Kind::Text, &SerialNode::text, value);
}

bool SerialReader::ReadBytes(std::string_view key, std::vector<std::uint8_t>& value) const {
  return ReadField(key, SerialNode::Kind::Bytes, &SerialNode::bytes, value);
}

bool SerialReader::ReadObject(std::string_view key, ISerializable& object) const {
  const SerialNode* node = Find(key, SerialNode::Kind::Object);
  // The object is filled in place; no stored class name is consulted.
  if (node != nullptr) Deserialize(*node, object);
  return node != nullptr;
}

bool SerialReader::ReadArray(std::string_view key,
                             const std::function<void(SerialArrayReader&)>& elements) const {
  const SerialNode* node = Find(key, SerialNode::Kind::Array);
  if (node == nullptr) return false;
  SerialArrayReader reader(*node);
  elements(reader);
  return true;
}

IPtr<ISerializable> SerialArrayReader::ReadElement() {
  if (!HasNext()) throw ESerializationError("The array has no further element");
  // The cursor advances before any throw below, so a failing element is still passed over.
  const SerialNode& node = array_.elements[next_++];
  if (node.kind == SerialNode::Kind::Nil) return nullptr;
  IPtr<ISerializable> element = CreateRegisteredObject(node.className);
  if (!element) {
    throw ESerializationError(Format("Class %s not found", node.className.c_str()));
  }
  // The SerialReader inside throws if this node is not an object.
  Deserialize(node, *element);
  return element;
}

SerialNode Serialize(ISerializable& object) {
  SerialNode document;
  WriteInto(document, object);
  return document;
}

void Deserialize(const SerialNode& document, ISerializable& object) {
  SerialReader reader(document);
  object.SerializationRead(reader);
}

}  // namespace vx::runtime
