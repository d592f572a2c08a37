#pragma once
// Files of streams, as the file player reads them: a file opened by name hands
// out its streams by kind (audio, text); a stream tells its timing, gives its
// stored format record and reads runs of whole stream samples from a position.
//
// A WAV file has one audio stream and no text stream. Its stream samples are
// the blocks of the "data" chunk (nBlockAlign bytes each: one frame of PCM,
// one block of ADPCM), as far as the file holds them: whole frames of PCM;
// for other formats also a last block cut short. Its timing is dwRate /
// dwScale stream samples per second, with dwScale = nBlockAlign and dwRate =
// the bytes per second (computed for PCM, as stored for other formats).
//
// Files and streams are counted objects; a stream keeps its file open. A file
// or stream is used by one thread at a time, except that a read given up on
// may still run while another thread goes on reading: each read answers for
// itself, with the reason of its own failure.

#include <cstdint>
#include <span>
#include <string>

#include "platform/rtl/Interfaces.h"
#include "platform/wavefile/RiffFile.h"
#include "platform/wavefile/WaveFileResults.h"

namespace vx::wavefile {

enum class TStreamKind : std::uint32_t {
  kAudio = FourCC("auds"),
  kText = FourCC("txts"),
};

// Why an open or a read failed, as the system says it.
struct TReadError {
  int code = 0;      // the errno; 0: no read has failed
  std::string text;  // the system's text for it (strerror)
};

// What a read of a stream gave: the bytes and whole stream samples read, and
// whether reading failed after them.
struct TStreamRead {
  TResult result = kOk;
  std::int32_t bytes = 0;
  std::int32_t samples = 0;
  TReadError error{};  // for kErrFileRead
};

struct TStreamInfo {
  TStreamKind kind;
  std::uint32_t dwScale;  // dwRate / dwScale stream samples per second
  std::uint32_t dwRate;
  std::uint32_t dwStart;       // the first stream sample
  std::uint32_t dwLength;      // stream samples
  std::uint32_t dwSampleSize;  // bytes per stream sample
};

class IAviStream : public virtual IInterface {
 public:
  virtual TStreamInfo Info() const = 0;
  // The format record as stored (for a WAV file: 18 bytes and cbSize more).
  virtual std::span<const std::uint8_t> Format() const = 0;
  // Reads up to `samples` stream samples from `start` on into `target`, as
  // many whole ones as `targetBytes` holds and the stream has; answers the
  // bytes and samples read (none from the end of the stream on). With no
  // target, reads nothing and answers what `samples` samples would give. A
  // file that has become shorter since it was opened gives the whole samples
  // it still holds, then none, as at the end of the stream. kErrBadParam for
  // a negative argument, kErrBufferTooSmall when not one sample fits,
  // kErrFileRead when reading fails, with the system's reason and the whole
  // samples read before the failure (as a disk gives what precedes a bad spot).
  virtual TStreamRead Read(std::int64_t start, std::int32_t samples, void* target,
                           std::int32_t targetBytes) = 0;
};

class IAviFile : public virtual IInterface {
 public:
  // The `index`-th stream of `kind`; kErrNoData when there is none.
  virtual TResult GetStream(TStreamKind kind, std::int32_t index, IPtr<IAviStream>& stream) = 0;
  // Whether the file opened has been written to since: its size, its
  // modification time or its format record differ. Its streams go on reading
  // it in the format they were opened with; only opening it again reads the
  // new one. A file saved over or removed under its name is another file:
  // the one opened stays as it was.
  virtual bool Changed() const = 0;
};

// Opens the WAV file `path` for reading and checks its chunks and its format
// record (RiffFile.h, StoredFormat.h): kErrFileOpen, kErrFileRead or
// kErrBadFormat when that fails. A file without a "fmt " or "data" chunk
// opens, but has no audio stream. With `error`: the system's reason behind
// kErrFileOpen or kErrFileRead, where it gave one (none otherwise).
TResult AviFileOpen(const std::string& path, IPtr<IAviFile>& file);
TResult AviFileOpen(const std::string& path, IPtr<IAviFile>& file, TReadError& error);
// The system's words for errno `code`; none for 0.
TReadError SystemReadError(int code);

// The start of stream sample `sample` in milliseconds, and the stream sample
// playing at `milliseconds`; both round toward zero, and both are 0 without a rate.
std::int64_t SampleToTime(const TStreamInfo& info, std::int64_t sample);
std::int64_t TimeToSample(const TStreamInfo& info, std::int64_t milliseconds);

}  // namespace vx::wavefile
