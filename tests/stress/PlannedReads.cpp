#include "stress/PlannedReads.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "app/frmMainDescription.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/wavefile/AviFile.h"

namespace vx::stress {

namespace {

using Steady = std::chrono::steady_clock;

// An audio stream of a planned file: one opening's reads.
class PlannedStream final : public TInterfacedObject, public virtual wavefile::IAviStream {
 public:
  PlannedStream(IPtr<wavefile::IAviStream> stream, std::shared_ptr<const PlannedReads> plans,
                const PlannedReads::Entry& entry)
      : stream_(std::move(stream)),
        plans_(std::move(plans)),
        plan_(entry.plan),
        counts_(*entry.counts),
        random_(std::random_device()()) {}

  wavefile::TStreamInfo Info() const override { return stream_->Info(); }
  std::span<const std::uint8_t> Format() const override { return stream_->Format(); }
  wavefile::TReadError LastReadError() const override {
    const std::lock_guard guard(mutex_);
    return lastError_;
  }

  wavefile::TResult Read(std::int64_t start, std::int32_t samples, void* target,
                         std::int32_t targetBytes, std::int32_t& bytes,
                         std::int32_t& read) override {
    bytes = 0;
    read = 0;
    ++counts_.reads;
    ++counts_.inProgress;
    const wavefile::TResult result = PlannedRead(start, samples, target, targetBytes, bytes, read);
    --counts_.inProgress;
    return result;
  }

 private:
  wavefile::TResult PlannedRead(std::int64_t start, std::int32_t samples, void* target,
                                std::int32_t targetBytes, std::int32_t& bytes, std::int32_t& read) {
    using Plan = PlannedReads::Plan;
    std::chrono::milliseconds wait{0};
    {
      const std::lock_guard guard(mutex_);
      if (!firstRead_) firstRead_ = Steady::now();
      if (plan_ == Plan::kSlow) {
        wait = std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(
            PlannedReads::kSlowReadShortest.count(),
            PlannedReads::kSlowReadLongest.count())(random_));
      } else if (Failing()) {
        ++counts_.failed;
        failedBefore_ = true;
        lastError_ = {EIO, std::generic_category().message(EIO)};
        return wavefile::kErrFileRead;
      } else if (failedBefore_) {
        ++counts_.recovered;
      }
    }
    std::this_thread::sleep_for(wait);
    return stream_->Read(start, samples, target, targetBytes, bytes, read);
  }

  bool Failing() const {
    const auto since = Steady::now() - *firstRead_;
    if (since < PlannedReads::kGoodStart) return false;
    return plan_ == PlannedReads::Plan::kFailingForGood ||
           since < PlannedReads::kGoodStart + PlannedReads::kFailingTime;
  }

  IPtr<wavefile::IAviStream> stream_;
  const std::shared_ptr<const PlannedReads> plans_;  // keeps counts_ alive
  const PlannedReads::Plan plan_;
  PlannedReads::Counts& counts_;
  // A read given up on may still run while the next reader reads (AviFile.h).
  mutable std::mutex mutex_;
  std::mt19937_64 random_;                       // under mutex_
  std::optional<Steady::time_point> firstRead_;  // under mutex_
  bool failedBefore_ = false;                    // under mutex_
  wavefile::TReadError lastError_;               // under mutex_
};

// A planned file: its audio stream reads as planned, the rest as opened.
class PlannedFile final : public TInterfacedObject, public virtual wavefile::IAviFile {
 public:
  PlannedFile(IPtr<wavefile::IAviFile> file, std::shared_ptr<const PlannedReads> plans,
              const PlannedReads::Entry& entry)
      : file_(std::move(file)), plans_(std::move(plans)), entry_(entry) {}

  wavefile::TResult GetStream(wavefile::TStreamKind kind, std::int32_t index,
                              IPtr<wavefile::IAviStream>& stream) override {
    const wavefile::TResult result = file_->GetStream(kind, index, stream);
    if (stream && kind == wavefile::TStreamKind::kAudio) {
      stream = Make<PlannedStream>(stream, plans_, entry_);
    }
    return result;
  }
  bool Changed() const override { return file_->Changed(); }

 private:
  IPtr<wavefile::IAviFile> file_;
  const std::shared_ptr<const PlannedReads> plans_;
  const PlannedReads::Entry& entry_;
};

// The form's player, opening the planned files through their plans.
class PlannedReadsPlayer final : public TALWavePlayer {
 public:
  PlannedReadsPlayer(runtime::TComponent* owner, std::shared_ptr<const PlannedReads> plans)
      : TALWavePlayer(owner), plans_(std::move(plans)) {}

 protected:
  wavefile::TResult OpenAviFile(const std::string& name, IPtr<wavefile::IAviFile>& file,
                                wavefile::TReadError& readError) override {
    const wavefile::TResult result = TALWavePlayer::OpenAviFile(name, file, readError);
    const PlannedReads::Entry* entry = plans_->Find(name);
    if (file && entry != nullptr) file = Make<PlannedFile>(file, plans_, *entry);
    return result;
  }

 private:
  const std::shared_ptr<const PlannedReads> plans_;
};

}  // namespace

void PlannedReads::Add(const std::string& path, Plan plan) {
  entries_[path] = Entry{plan, std::make_unique<Counts>()};
}

const PlannedReads::Counts& PlannedReads::Of(const std::string& path) const {
  return *entries_.at(path).counts;
}

const PlannedReads::Entry* PlannedReads::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

void PlannedReads::ReplaceFormPlayer(std::shared_ptr<const PlannedReads> plans) {
  RegisterfmMainClasses();
  runtime::RegisterComponentClass(
      ClassNameOf(typeid(TALWavePlayer)),
      [plans = std::move(plans)](runtime::TComponent* owner) -> runtime::TComponent* {
        return runtime::NewComponent<PlannedReadsPlayer>(owner, plans);
      });
}

}  // namespace vx::stress
