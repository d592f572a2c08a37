#pragma once
// Reads of a file's audio stream on a thread of their own, read ahead in
// blocks, so that the frame thread neither waits for the file system with a
// lock held nor hands each frame's read to another thread. The thread reads
// a block from where the frame thread asks and, as soon as it has handed one
// over, the block after it: a frame that lies in what was read ahead is
// copied from memory at once (Take); only a frame that needs a block not yet
// read waits for it (Wait, with the player's lock given up). A read at
// another position drops what was read ahead and reads from there. Blocks
// hold several frames, at least kMinBlockBytes and at most kMaxBlockBytes
// (but one stream sample): two of them are all the memory it keeps, and a
// frame larger than a block is taken whole from the blocks in turn.
//
// A block comes back as the stream's Read answers it: a block cut short ends
// the data there for the frame that reaches it (the next one asks the stream
// again: the file may have grown). A read that fails brings back what it read
// before the failure (a disk gives the bytes before a bad spot): those frames
// are taken as any others, and the failure, with its reason, reaches the
// read that needs the first sample missing, with nothing of that read taken.
// The next read asks again from there, a read's own samples at a time while
// reads fail, so that the good bytes next to a bad spot play too; after the
// first that succeeds, reads go back to blocks read ahead.
//
// Abandon, from any thread, lets a waiting frame thread go at once. The
// reading thread owns what a read touches (the stream and the bytes it reads
// into) through a record it shares with the reader: a read that stays blocked
// (a hung share, a failing disk) keeps them alive until it comes back, drops
// its result and ends the thread, so neither a stop nor the player's end nor
// the program's end waits for it. An abandoned reader reads no more, and what
// it read ahead reaches nothing: its user makes a new one.
//
// Threads: Take and Wait on one thread at a time; Abandon from any thread.
// The shared record is guarded by its mutex, except the bytes of the block
// being read, which the reading thread writes only while the read is asked
// for and the frame thread takes only after it came back.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/wavefile/AviFile.h"

namespace vx {

class TALStreamReader {
 public:
  // The bounds of a block read ahead: eight frames of the frame thread's reads.
  static constexpr std::int64_t kMinBlockBytes = 256 * 1024;
  static constexpr std::int64_t kMaxBlockBytes = 4 * 1024 * 1024;
  static constexpr std::int64_t kFramesPerBlock = 8;

  // What a read gave, as IAviStream::Read answers it, with why it failed.
  using TRead = wavefile::TStreamRead;

  explicit TALStreamReader(IPtr<wavefile::IAviStream> stream);
  // Abandons the reader.
  ~TALStreamReader();
  TALStreamReader(const TALStreamReader&) = delete;
  TALStreamReader& operator=(const TALStreamReader&) = delete;

  // Reads up to `samples` stream samples from `start` on into `target`, at
  // most `targetBytes` bytes, as far as they were read ahead; `read` starts
  // empty and counts what was taken. True when `read` is the whole answer
  // (all samples; fewer, up to the end of the data or to a failure; or the
  // failure itself when the first sample asked for is missing); false when
  // the rest needs a block still being read: Wait for it, then Take again
  // with the same arguments and `read`.
  bool Take(std::int64_t start, std::int32_t samples, std::uint8_t* target,
            std::int32_t targetBytes, TRead& read);
  // Waits until the block being read came back; false when the reader was
  // abandoned meanwhile.
  bool Wait();
  // Lets a Wait go at once; the read in progress, if any, is dropped when it
  // comes back.
  void Abandon();

 private:
  // Stream samples from `start` on, as a read of `asked` of them gave them.
  struct Block {
    std::int64_t start = 0;
    std::int32_t asked = 0;
    TRead read;
    std::vector<std::uint8_t> bytes;

    std::int64_t End() const { return start + read.samples; }
    bool Holds(std::int64_t sample) const { return sample >= start && sample < End(); }
    // Whether what was read ends (for now) at End: the stream gave less than
    // asked, at the end of its data or before a failure.
    bool EndsData() const { return read.samples < asked; }
    bool Failed() const { return read.result != wavefile::kOk; }
  };
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& shared);
  // Asks the thread for the block at `start`, sized for reads of `samples`
  // (just those while reads fail); the thread is idle.
  void Ask(std::int64_t start, std::int32_t samples);

  const std::shared_ptr<Shared> shared_;
  const std::int64_t sampleBytes_;
  Block ready_;           // the block taken from; the frame thread's own
  bool failing_ = false;  // the last read failed; the frame thread's own
};

}  // namespace vx
