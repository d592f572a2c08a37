#pragma once
// Stream types: what a link between two pins carries. A stream type is an
// interface identity (a GUID) with the type it derives from. A pin lists the
// types it takes; it implements a type when one of the types it lists is that
// type or derives from it, which is how the other end of a link asks whether
// it may hand an operation on.

#include <string_view>

#include "platform/rtl/Guid.h"

namespace vx {

struct TOWStreamType {
  std::string_view name;
  Guid id;
  const TOWStreamType* parent;  // null for a root type

  // This type is `other` or derives from it.
  constexpr bool DerivesFrom(const TOWStreamType& other) const {
    for (const TOWStreamType* type = this; type != nullptr; type = type->parent) {
      if (type->id == other.id) return true;
    }
    return false;
  }
  friend constexpr bool operator==(const TOWStreamType& a, const TOWStreamType& b) {
    return a.id == b.id;
  }
};

// The root of the streams that carry data objects (the signal streams derive from it).
inline constexpr TOWStreamType IOWDataStream{
    "IOWDataStream", Guid::Parse("{812266C8-13EF-452C-8F8C-37461517015C}"), nullptr};

// The library's plain value and clock streams; they carry single values and
// clock ticks, not data objects, so they do not derive from IOWDataStream.
inline constexpr TOWStreamType IOWClockStream{
    "IOWClockStream", Guid::Parse("{48CDAF9F-00C7-4B45-999D-4EE25353A952}"), nullptr};
inline constexpr TOWStreamType IOWRealStream{
    "IOWRealStream", Guid::Parse("{208F9564-3C20-4C97-BB77-2FC5AE6E4194}"), nullptr};
inline constexpr TOWStreamType IOWFloatStream{
    "IOWFloatStream", Guid::Parse("{67F6997B-7EB4-4E2F-8320-4A512B5F2BC7}"), nullptr};
inline constexpr TOWStreamType IOWIntegerStream{
    "IOWIntegerStream", Guid::Parse("{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}"), nullptr};
inline constexpr TOWStreamType IOWRealListStream{
    "IOWRealListStream", Guid::Parse("{727FDD83-ADDB-4755-9A6D-1C4CFC72604C}"), nullptr};
inline constexpr TOWStreamType IOWIntegerListStream{
    "IOWIntegerListStream", Guid::Parse("{FB1752DB-AA81-4237-8FC1-26721AE56974}"), nullptr};

}  // namespace vx
