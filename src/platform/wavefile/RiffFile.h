#pragma once
// A read-only RIFF file: the 12-byte form header ("RIFF", size, form type)
// and the chunks of the form (four-character id, 32-bit size, payload padded
// to an even length). Every size is checked against the form and the file
// before anything is read through it, in 64-bit arithmetic, so a malformed
// file is refused instead of read out of bounds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/wavefile/WaveFileResults.h"

namespace vx::wavefile {

// A four-character code as stored: the first character in the lowest byte.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
  return static_cast<std::uint8_t>(code[0]) | static_cast<std::uint8_t>(code[1]) << 8 |
         static_cast<std::uint8_t>(code[2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

struct TRiffChunk {
  std::uint32_t id;
  std::uint64_t offset;  // of the payload, from the start of the file
  std::uint32_t size;    // of the payload, without the pad byte
};

class TRiffFile {
 public:
  // Opens `path` and checks its structure: a RIFF header of form `form` whose
  // size lies within the file, and chunks that each lie within the form (a
  // last odd chunk may lack its pad byte). kErrFileOpen when the file cannot
  // be opened, kErrFileRead when reading fails, kErrBadFormat otherwise.
  static TResult Open(const std::string& path, std::uint32_t form,
                      std::unique_ptr<TRiffFile>& file);
  ~TRiffFile();
  TRiffFile(const TRiffFile&) = delete;
  TRiffFile& operator=(const TRiffFile&) = delete;

  // The first chunk with `id`; false when the form has none.
  bool Find(std::uint32_t id, TRiffChunk& chunk) const;
  // Reads `bytes` bytes from `offset` on in `chunk`'s payload. kErrBadParam
  // for a range beyond the payload, kErrFileRead when the file gives less.
  TResult Read(const TRiffChunk& chunk, std::uint64_t offset, void* target,
               std::size_t bytes) const;

 private:
  TRiffFile(int descriptor, std::uint64_t formEnd) : descriptor_(descriptor), formEnd_(formEnd) {}

  // Calls `visit` for each chunk in order until it answers false; kOk, or the
  // failure of a malformed chunk header or size.
  TResult Walk(const std::function<bool(const TRiffChunk&)>& visit) const;
  static TResult ReadAt(int descriptor, std::uint64_t offset, void* target, std::size_t bytes);

  const int descriptor_;
  const std::uint64_t formEnd_;  // the end of the form: 8 + its stored size
};

}  // namespace vx::wavefile
