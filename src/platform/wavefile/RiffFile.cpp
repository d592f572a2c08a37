#include "platform/wavefile/RiffFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/wavefile/LittleEndian.h"

namespace vx::wavefile {

namespace {

constexpr std::uint64_t kFormHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;

}  // namespace

TResult TRiffFile::Open(const std::string& path, std::uint32_t form,
                        std::unique_ptr<TRiffFile>& file) {
  file.reset();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return kErrFileOpen;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return kErrFileOpen;
  }
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  std::uint8_t header[kFormHeaderBytes];
  TResult result =
      fileSize < kFormHeaderBytes ? kErrBadFormat : ReadAt(descriptor, 0, header, sizeof header);
  if (result == kOk && (LoadU32(header) != FourCC("RIFF") || LoadU32(header + 8) != form)) {
    result = kErrBadFormat;
  }
  if (result != kOk) {
    ::close(descriptor);
    return result;
  }
  const std::uint64_t formEnd = kChunkHeaderBytes + LoadU32(header + 4);
  std::unique_ptr<TRiffFile> opened(new TRiffFile(descriptor, formEnd));
  if (formEnd < kFormHeaderBytes || formEnd > fileSize) return kErrBadFormat;
  result = opened->Walk([](const TRiffChunk&) { return true; });
  if (result == kOk) file = std::move(opened);
  return result;
}

TRiffFile::~TRiffFile() {
  ::close(descriptor_);
}

bool TRiffFile::Find(std::uint32_t id, TRiffChunk& chunk) const {
  bool found = false;
  Walk([&](const TRiffChunk& candidate) {
    found = candidate.id == id;
    if (found) chunk = candidate;
    return !found;
  });
  return found;
}

TResult TRiffFile::Read(const TRiffChunk& chunk, std::uint64_t offset, void* target,
                        std::size_t bytes) const {
  if (offset > chunk.size || bytes > chunk.size - offset) return kErrBadParam;
  return ReadAt(descriptor_, chunk.offset + offset, target, bytes);
}

TResult TRiffFile::Walk(const std::function<bool(const TRiffChunk&)>& visit) const {
  std::uint64_t position = kFormHeaderBytes;
  while (position < formEnd_) {
    const std::uint64_t left = formEnd_ - position;
    if (left < kChunkHeaderBytes) {
      // A single byte is the pad of the chunk before; anything longer is a cut header.
      return left == 1 ? kOk : kErrBadFormat;
    }
    std::uint8_t header[kChunkHeaderBytes];
    if (const TResult result = ReadAt(descriptor_, position, header, sizeof header);
        result != kOk) {
      return result;
    }
    const TRiffChunk chunk{LoadU32(header), position + kChunkHeaderBytes, LoadU32(header + 4)};
    if (chunk.size > formEnd_ - chunk.offset) return kErrBadFormat;
    if (!visit(chunk)) return kOk;
    position = chunk.offset + chunk.size + (chunk.size & 1u);
  }
  return kOk;
}

TResult TRiffFile::ReadAt(int descriptor, std::uint64_t offset, void* target, std::size_t bytes) {
  auto* next = static_cast<std::uint8_t*>(target);
  while (bytes > 0) {
    const ssize_t got = ::pread(descriptor, next, bytes, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return kErrFileRead;
    next += got;
    offset += static_cast<std::uint64_t>(got);
    bytes -= static_cast<std::size_t>(got);
  }
  return kOk;
}

}  // namespace vx::wavefile
