#pragma once
// The results of the WAV-file layer's calls: 0 for success, otherwise an error
// code. The codes follow the file service's numbering (error severity, the
// interface facility and 0x4000 + a number), so the components' messages show
// the codes their users know.

#include <cstdint>

namespace vx::wavefile {

using TResult = std::uint32_t;

inline constexpr TResult kOk = 0;

constexpr TResult FileError(std::uint32_t number) {
  return 0x80040000u | (0x4000u + number);
}

// The stored data is in a format that cannot be converted.
inline constexpr TResult kErrUnsupported = FileError(101);
// The file is no RIFF WAVE file, or a chunk or a header field is malformed.
inline constexpr TResult kErrBadFormat = FileError(102);
// A call was given an argument outside its range.
inline constexpr TResult kErrBadParam = FileError(106);
// The file could not be read.
inline constexpr TResult kErrFileRead = FileError(109);
// The file could not be opened.
inline constexpr TResult kErrFileOpen = FileError(111);
// The file holds no stream of the kind asked for.
inline constexpr TResult kErrNoData = FileError(115);
// The buffer cannot hold one whole stream sample.
inline constexpr TResult kErrBufferTooSmall = FileError(116);

}  // namespace vx::wavefile
