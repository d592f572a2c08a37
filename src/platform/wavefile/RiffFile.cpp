#include "platform/wavefile/RiffFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/wavefile/LittleEndian.h"

namespace vx::wavefile {

namespace {

constexpr std::uint64_t kFormHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;

// Reads up to `bytes` bytes at `offset`; `got` tells how many came, fewer
// than `bytes` at the end of the file or before a read that failed. Answers
// 0, or the errno of the read that failed.
int ReadAt(int descriptor, std::uint64_t offset, void* target, std::size_t bytes,
           std::size_t& got) {
  auto* next = static_cast<std::uint8_t*>(target);
  got = 0;
  while (got < bytes) {
    const ssize_t n =
        ::pread(descriptor, next + got, bytes - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// The chunk headers, read forward in pieces that each start at a header. A
// piece holds that header alone after a payload larger than the piece before,
// and twice the piece before while the chunks are small (up to
// kMaxPieceBytes): a run of many small chunks costs few reads, while a large
// payload (the audio data) is read no further than its header, so that a bad
// spot in it is met only where play reaches it.
class THeaderReader {
 public:
  static constexpr std::size_t kMaxPieceBytes = 64 * 1024;

  THeaderReader(int descriptor, std::uint64_t end) : descriptor_(descriptor), end_(end) {}

  // The 8 bytes at `position` (at most `end` − 8); kErrFileRead when the file
  // gives fewer, with the errno of a read that failed in `error`. Bytes of a
  // piece past a failure are not needed.
  TResult Header(std::uint64_t position, const std::uint8_t*& header, int& error) {
    if (position < start_ || position + kChunkHeaderBytes > start_ + piece_.size()) {
      const bool smallChunks = !piece_.empty() && position - start_ <= 2 * asked_;
      asked_ = smallChunks ? std::min(2 * asked_, kMaxPieceBytes) : kChunkHeaderBytes;
      piece_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(asked_, end_ - position)));
      std::size_t got = 0;
      error = ReadAt(descriptor_, position, piece_.data(), piece_.size(), got);
      piece_.resize(got);
      start_ = position;
      if (got < kChunkHeaderBytes) return kErrFileRead;
      error = 0;
    }
    header = piece_.data() + (position - start_);
    return kOk;
  }

 private:
  const int descriptor_;
  const std::uint64_t end_;
  std::vector<std::uint8_t> piece_;
  std::uint64_t start_ = 0;  // the file position of piece_
  std::size_t asked_ = 0;    // the size of the last piece asked for
};

}  // namespace

TResult TRiffFile::Open(const std::string& path, std::uint32_t form,
                        std::span<const std::uint32_t> wanted, std::unique_ptr<TRiffFile>& file,
                        int& error) {
  file.reset();
  error = 0;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return kErrFileOpen;
  }
  std::unique_ptr<TRiffFile> opened(new TRiffFile(descriptor));
  struct stat& status = opened->opened_;
  if (::fstat(descriptor, &status) != 0) {
    error = errno;
    return kErrFileOpen;
  }
  if (!S_ISREG(status.st_mode)) return kErrFileOpen;
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  if (fileSize < kFormHeaderBytes) return kErrBadFormat;
  std::uint8_t header[kFormHeaderBytes];
  std::size_t got = 0;
  error = ReadAt(descriptor, 0, header, sizeof header, got);
  if (got < sizeof header) return kErrFileRead;
  error = 0;
  if (LoadU32(header) != FourCC("RIFF") || LoadU32(header + 8) != form) return kErrBadFormat;
  const std::uint64_t formEnd = kChunkHeaderBytes + LoadU32(header + 4);
  if (formEnd < kFormHeaderBytes) return kErrBadFormat;
  const TResult result =
      opened->Walk(std::min(formEnd, fileSize), formEnd > fileSize, wanted, error);
  if (result == kOk) file = std::move(opened);
  return result;
}

TRiffFile::~TRiffFile() {
  ::close(descriptor_);
}

bool TRiffFile::Find(std::uint32_t id, TRiffChunk& chunk) const {
  const auto found = std::find_if(found_.begin(), found_.end(),
                                  [id](const TRiffChunk& candidate) { return candidate.id == id; });
  if (found == found_.end()) return false;
  chunk = *found;
  return true;
}

TResult TRiffFile::Read(const TRiffChunk& chunk, std::uint64_t offset, void* target,
                        std::size_t bytes, std::size_t& got, int& error) const {
  got = 0;
  error = 0;
  if (offset > chunk.size || bytes > chunk.size - offset) return kErrBadParam;
  error = ReadAt(descriptor_, chunk.offset + offset, target, bytes, got);
  return error == 0 ? kOk : kErrFileRead;
}

bool TRiffFile::Changed() const {
  struct stat now {};
  if (::fstat(descriptor_, &now) != 0) return true;
  return now.st_size != opened_.st_size || now.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec;
}

TResult TRiffFile::Walk(std::uint64_t formEnd, bool cutByFileEnd,
                        std::span<const std::uint32_t> wanted, int& error) {
  THeaderReader reader(descriptor_, formEnd);
  std::uint64_t position = kFormHeaderBytes;
  while (position < formEnd) {
    const std::uint64_t left = formEnd - position;
    if (left < kChunkHeaderBytes) {
      // A single byte is the pad of the chunk before; a longer rest is a cut
      // header, which only the end of a file cut short may hold.
      return left == 1 || cutByFileEnd ? kOk : kErrBadFormat;
    }
    const std::uint8_t* header = nullptr;
    if (const TResult result = reader.Header(position, header, error); result != kOk) {
      return result;
    }
    const std::uint64_t offset = position + kChunkHeaderBytes;
    // A chunk that runs past the form's end is its last: it ends there.
    const auto size =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(LoadU32(header + 4), formEnd - offset));
    const TRiffChunk chunk{LoadU32(header), offset, size};
    if (std::find(wanted.begin(), wanted.end(), chunk.id) != wanted.end()) {
      TRiffChunk known{};
      if (!Find(chunk.id, known)) found_.push_back(chunk);
    }
    position = offset + size + (size & 1u);
  }
  return kOk;
}

}  // namespace vx::wavefile
