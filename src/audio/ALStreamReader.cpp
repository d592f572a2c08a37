#include "audio/ALStreamReader.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

struct TALStreamReader::Shared {
  explicit Shared(IPtr<wavefile::IAviStream> s) : stream(std::move(s)) {}

  std::mutex mutex;  // guards the fields below but `bytes`
  std::condition_variable changed;
  bool asked = false;      // a read is asked for and has not come back
  bool abandoned = false;  // no more reads; the thread ends
  std::int64_t start = 0;
  std::int32_t samples = 0;
  TRead read;
  // Written by the thread while a read is asked for, read by the asking
  // thread after it came back.
  std::vector<std::uint8_t> bytes;
  const IPtr<wavefile::IAviStream> stream;  // read only by the thread
};

TALStreamReader::TALStreamReader(IPtr<wavefile::IAviStream> stream)
    : shared_(std::make_shared<Shared>(std::move(stream))) {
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
    const std::int64_t start = shared->start;
    const std::int32_t samples = shared->samples;
    guard.unlock();
    TRead read;
    read.result = shared->stream->Read(start, samples, shared->bytes.data(),
                                       static_cast<std::int32_t>(shared->bytes.size()), read.bytes,
                                       read.samples);
    if (read.result == wavefile::kErrFileRead) read.error = shared->stream->LastReadError();
    guard.lock();
    shared->read = std::move(read);
    shared->asked = false;
    shared->changed.notify_all();
  }
}

bool TALStreamReader::Read(std::int64_t start, std::int32_t samples, std::int32_t targetBytes,
                           TRead& read) {
  std::unique_lock guard(shared_->mutex);
  if (shared_->abandoned) return false;
  shared_->start = start;
  shared_->samples = samples;
  shared_->bytes.resize(static_cast<std::size_t>(targetBytes));
  shared_->asked = true;
  shared_->changed.notify_all();
  shared_->changed.wait(guard, [&] { return !shared_->asked || shared_->abandoned; });
  if (shared_->abandoned) return false;
  read = shared_->read;
  return true;
}

std::span<const std::uint8_t> TALStreamReader::Bytes() const {
  return std::span(shared_->bytes);
}

void TALStreamReader::Abandon() {
  const std::lock_guard guard(shared_->mutex);
  shared_->abandoned = true;
  shared_->changed.notify_all();
}

}  // namespace vx
