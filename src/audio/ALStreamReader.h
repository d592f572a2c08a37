#pragma once
// Reads of a file's audio stream on a thread of their own, so that the frame
// thread waits for the file system with no lock held and can be let go at
// once. The frame thread asks for one read at a time and waits for it (with
// the player's lock given up); Abandon, from any thread, lets the waiter go
// at once with nothing read. The reading thread owns what a read touches
// (the stream and the bytes it reads into) through a record it shares with
// the reader: a read that stays blocked (a hung share, a failing disk) keeps
// them alive until it comes back, drops its result and ends the thread, so
// neither a stop nor the player's end nor the program's end waits for it.
// An abandoned reader reads no more: its user makes a new one.
//
// Threads: Read and Bytes on one thread at a time; Abandon from any thread.
// The shared record is guarded by its mutex, except the bytes read, which
// the reading thread writes only while a read is asked for and the asking
// thread reads only after it came back.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/rtl/Interfaces.h"
#include "platform/wavefile/AviFile.h"

namespace vx {

class TALStreamReader {
 public:
  // What a read gave, as IAviStream::Read answers it, with why it failed.
  struct TRead {
    wavefile::TResult result = wavefile::kOk;
    std::int32_t bytes = 0;
    std::int32_t samples = 0;
    wavefile::TReadError error;  // for kErrFileRead
  };

  explicit TALStreamReader(IPtr<wavefile::IAviStream> stream);
  // Abandons the reader.
  ~TALStreamReader();
  TALStreamReader(const TALStreamReader&) = delete;
  TALStreamReader& operator=(const TALStreamReader&) = delete;

  // Reads up to `samples` stream samples from `start` on, at most
  // `targetBytes` bytes, and waits until the read came back or the reader was
  // abandoned: false then, with nothing read. The bytes read are Bytes().
  bool Read(std::int64_t start, std::int32_t samples, std::int32_t targetBytes, TRead& read);
  // The bytes of the last read, until the next one.
  std::span<const std::uint8_t> Bytes() const;
  // Lets a waiting Read go at once; the read in progress, if any, is dropped
  // when it comes back.
  void Abandon();

 private:
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& shared);

  const std::shared_ptr<Shared> shared_;
};

}  // namespace vx
