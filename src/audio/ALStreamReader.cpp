#include "audio/ALStreamReader.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

struct TALStreamReader::Shared {
  explicit Shared(IPtr<wavefile::IAviStream> s) : stream(std::move(s)) {}

  std::mutex mutex;  // guards the fields below but `next.bytes` while `asked`
  std::condition_variable changed;
  bool asked = false;      // the thread reads `next` and it has not come back
  bool cameBack = false;   // `next` holds a read not yet taken
  bool abandoned = false;  // no more reads; the thread ends
  Block next;
  const IPtr<wavefile::IAviStream> stream;  // read only by the thread
};

TALStreamReader::TALStreamReader(IPtr<wavefile::IAviStream> stream)
    : shared_(std::make_shared<Shared>(stream)),
      sampleBytes_(std::max<std::int64_t>(stream->Info().dwSampleSize, 1)) {
  std::thread thread(&TALStreamReader::Run, shared_);
  pthread_setname_np(thread.native_handle(), "StreamReader");
  // Never joined: a read that never comes back must not hold whoever ends the reader.
  thread.detach();
}

TALStreamReader::~TALStreamReader() {
  Abandon();
}

void TALStreamReader::Run(const std::shared_ptr<Shared>& shared) {
  std::unique_lock guard(shared->mutex);
  for (;;) {
    shared->changed.wait(guard, [&] { return shared->asked || shared->abandoned; });
    if (shared->abandoned) return;
    Block& block = shared->next;
    const std::int64_t start = block.start;
    const std::int32_t samples = block.asked;
    guard.unlock();
    TRead read = shared->stream->Read(start, samples, block.bytes.data(),
                                      static_cast<std::int32_t>(block.bytes.size()));
    guard.lock();
    block.read = std::move(read);
    shared->asked = false;
    shared->cameBack = true;
    shared->changed.notify_all();
  }
}

void TALStreamReader::Ask(std::int64_t start, std::int32_t samples) {
  const std::int64_t bytes = failing_ ? samples * sampleBytes_
                                      : std::clamp(kFramesPerBlock * samples * sampleBytes_,
                                                   kMinBlockBytes, kMaxBlockBytes);
  Block& block = shared_->next;
  block.start = start;
  block.asked = static_cast<std::int32_t>(std::max<std::int64_t>(bytes / sampleBytes_, 1));
  block.read = {};
  block.bytes.resize(static_cast<std::size_t>(block.asked * sampleBytes_));
  shared_->cameBack = false;
  shared_->asked = true;
  shared_->changed.notify_all();
}

bool TALStreamReader::Take(std::int64_t start, std::int32_t samples, std::uint8_t* target,
                           std::int32_t targetBytes, TRead& read) {
  const auto wanted =
      static_cast<std::int32_t>(std::min<std::int64_t>(samples, targetBytes / sampleBytes_));
  if (samples > 0 && wanted <= 0) {
    read.result = wavefile::kErrBufferTooSmall;
    return true;
  }
  const std::lock_guard guard(shared_->mutex);
  for (;;) {
    if (shared_->abandoned) return false;
    const std::int64_t at = start + read.samples;
    const std::int32_t left = wanted - read.samples;
    if (left <= 0) return true;
    if (ready_.Holds(at)) {
      const std::int64_t offset = (at - ready_.start) * sampleBytes_;
      const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(left, ready_.End() - at));
      // A block cut short by the stream's end may end in part of a sample.
      const auto bytes = static_cast<std::int32_t>(
          std::min<std::int64_t>(n * sampleBytes_, ready_.read.bytes - offset));
      std::memcpy(target + read.bytes, ready_.bytes.data() + offset,
                  static_cast<std::size_t>(bytes));
      read.samples += n;
      read.bytes += bytes;
      continue;
    }
    if (at == ready_.End() && ready_.EndsData()) {
      // What was taken ends where the stream ended or failed; the next read
      // asks again from there.
      if (read.samples > 0) return true;
      if (ready_.Failed()) {
        // Once: the next read at `at` is a retry.
        read.result = std::exchange(ready_.read.result, wavefile::kOk);
        read.error = std::exchange(ready_.read.error, {});
        failing_ = true;
        return true;
      }
    }
    if (shared_->asked) return false;  // for `at`, or else to be dropped when it is back
    Block& next = shared_->next;
    if (!shared_->cameBack || next.start != at) {
      Ask(at, wanted);
      return false;
    }
    shared_->cameBack = false;
    std::swap(ready_, next);
    if (ready_.Failed()) continue;  // its samples are taken, then its failure
    // A retry that came back reads no further ahead: the next read asks for
    // a block from where it ends.
    const bool retried = std::exchange(failing_, false);
    if (!ready_.Holds(at)) return true;  // the data ends at `at`
    if (!ready_.EndsData() && !retried) Ask(ready_.End(), wanted);
  }
}

bool TALStreamReader::Wait() {
  std::unique_lock guard(shared_->mutex);
  shared_->changed.wait(guard, [&] { return !shared_->asked || shared_->abandoned; });
  return !shared_->abandoned;
}

void TALStreamReader::Abandon() {
  const std::lock_guard guard(shared_->mutex);
  shared_->abandoned = true;
  shared_->changed.notify_all();
}

}  // namespace vx
