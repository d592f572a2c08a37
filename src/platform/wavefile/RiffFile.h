#pragma once
// A read-only RIFF file: the 12-byte form header ("RIFF", size, form type)
// and the chunks of the form (four-character id, 32-bit size, payload padded
// to an even length). Every size is checked against the form and the file
// before anything is read through it, in 64-bit arithmetic, so a malformed
// file is refused instead of read out of bounds.
//
// Files that real tools write are taken as they are: a tool writing to a pipe
// cannot go back to fill in its sizes and leaves placeholders (0x7FFFF000,
// 0xFFFFFFFF), and a file cut short or still being written ends before its
// sizes say. So the form ends at the file's end at the latest, and a chunk
// that runs past the form's end is its last and ends there too.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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
  std::uint32_t size;    // of the payload as far as the file holds it, without the pad byte
};

class TRiffFile {
 public:
  // Opens `path` and walks its chunks once: a RIFF header of form `form`,
  // then chunks that each lie within the form (a last odd chunk may lack its
  // pad byte; where the file ends before the form, a last chunk header may be
  // cut). Keeps the first chunk of each id in `wanted`. The walk reads the
  // chunk headers and nothing else, so that a bad spot in a payload is met
  // only by a read of it. kErrFileOpen when the file cannot be opened,
  // kErrFileRead when reading fails, both with the system's errno in `error`
  // where it gave one (0 otherwise); kErrBadFormat otherwise.
  static TResult Open(const std::string& path, std::uint32_t form,
                      std::span<const std::uint32_t> wanted, std::unique_ptr<TRiffFile>& file,
                      int& error);
  ~TRiffFile();
  TRiffFile(const TRiffFile&) = delete;
  TRiffFile& operator=(const TRiffFile&) = delete;

  // The first chunk with `id`, one of those wanted at the open; false when the form has none.
  bool Find(std::uint32_t id, TRiffChunk& chunk) const;
  // Reads up to `bytes` bytes from `offset` on in `chunk`'s payload into
  // `target` and answers in `got` how many: fewer where the file has become
  // shorter since it was opened, or where a read failed after them.
  // kErrBadParam for a range beyond the payload; kErrFileRead when reading
  // fails, with the system's errno in `error` (0 otherwise). Any number of
  // threads may read at once: each read answers for itself.
  TResult Read(const TRiffChunk& chunk, std::uint64_t offset, void* target, std::size_t bytes,
               std::size_t& got, int& error) const;
  // Whether the file opened has been written to since: its size or its
  // modification time differ (or it can no longer be asked). A file saved
  // over or removed under its name is another file: this one stays as it was.
  bool Changed() const;

 private:
  explicit TRiffFile(int descriptor) : descriptor_(descriptor) {}

  TResult Walk(std::uint64_t formEnd, bool cutByFileEnd, std::span<const std::uint32_t> wanted,
               int& error);

  const int descriptor_;
  struct stat opened_ {};          // the file's status at the open
  std::vector<TRiffChunk> found_;  // the first chunk of each wanted id present
};

}  // namespace vx::wavefile
