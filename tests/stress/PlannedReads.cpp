/*
 * Wraps the player's file opening so that paths with a plan hand out an audio stream whose reads
 * fail or stall as planned. PlannedReadsPlayer's FileOpener calls the player's own opener, looks
 * the name up in the shared PlannedReads and, for a planned path, wraps the file in PlannedFile.
 * PlannedFile's GetStream wraps each audio stream it hands out in a PlannedStream with its own
 * failure tally and generator. Every PlannedStream updates the Counts of its entry and holds the
 * shared plans, which keeps those counts alive. ReplaceFormPlayer registers a factory for this
 * player under the TALWavePlayer class name.
 */
#include "stress/PlannedReads.h"

#include <cerrno>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "app/frmMainDescription.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/wavefile/AviFile.h"

namespace vx::stress {

namespace {

// An audio stream of a planned file: one opening's reads.
class PlannedStream final : public TInterfacedObject, public virtual wavefile::IAviStream {
 public:
  // trouble_ is kTroubleAt (1000 ms) turned into a stream sample through the stream's info; the
  // generator is seeded by random_device, so the slow waits do not follow the run's seed.
  PlannedStream(IPtr<wavefile::IAviStream> stream, std::shared_ptr<const PlannedReads> plans,
                const PlannedReads::Entry& entry)
      : stream_(std::move(stream)),
        plans_(std::move(plans)),
        plan_(entry.plan),
        counts_(*entry.counts),
        trouble_(wavefile::TimeToSample(stream_->Info(), PlannedReads::kTroubleAt.count())),
        random_(std::random_device()()) {}

  wavefile::TStreamInfo Info() const override { return stream_->Info(); }
  std::span<const std::uint8_t> Format() const override { return stream_->Format(); }

  wavefile::TStreamRead Read(std::int64_t start, std::int32_t samples, void* target,
                             std::int32_t targetBytes) override {
    // Counted before the plan applies; inProgress stays raised for the whole read, so a sleeping
    // or stalled read shows as in progress.
    ++counts_.reads;
    ++counts_.inProgress;
    const wavefile::TStreamRead read = PlannedRead(start, samples, target, targetBytes);
    --counts_.inProgress;
    return read;
  }

 private:
  wavefile::TStreamRead PlannedRead(std::int64_t start, std::int32_t samples, void* target,
                                    std::int32_t targetBytes) {
    using Plan = PlannedReads::Plan;
    if (plan_ == Plan::kSlow) {
      std::int64_t wait = 0;
      {
        const std::lock_guard guard(mutex_);
        // Drawn under mutex_ because reads may overlap; each wait lies between 500 and 2000 ms
        // inclusive.
        wait = std::uniform_int_distribution<std::int64_t>(
            PlannedReads::kSlowReadShortest.count(),
            PlannedReads::kSlowReadLongest.count())(random_);
      }
      // The sleep is outside the lock, so an overlapping read is not held behind it.
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      return stream_->Read(start, samples, target, targetBytes);
    }
    // Reads that stay clear of the bad spot read as they are.
    if (start + samples <= trouble_ || start > trouble_) {
      return stream_->Read(start, samples, target, targetBytes);
    }
    // The reads of the spot that follow an opening's failures are good reads and count as
    // recovered.
    if (!TakeFailure()) {
      ++counts_.recovered;
      return stream_->Read(start, samples, target, targetBytes);
    }
    // What precedes the bad spot comes back, then the read fails.
    wavefile::TStreamRead read;
    if (start < trouble_) {
      // The prefix holds trouble_ - start samples, 100 for a read at 900; if the prefix itself
      // fails, that result is returned as it is.
      read = stream_->Read(start, static_cast<std::int32_t>(trouble_ - start), target, targetBytes);
      if (read.result != wavefile::kOk) return read;
    }
    ++counts_.failed;
    // The result is overwritten with EIO whatever the prefix read returned; a read that starts
    // exactly at the spot returns nothing before failing.
    read.result = wavefile::kErrFileRead;
    read.error = wavefile::SystemReadError(EIO);
    return read;
  }

  // Whether this read of the bad spot fails.
  bool TakeFailure() {
    // kSlow never reaches this method, so only kFailingForAWhile uses the tally.
    if (plan_ == PlannedReads::Plan::kFailingForGood) return true;
    const std::lock_guard guard(mutex_);
    // The tally belongs to this stream object, so each opening fails kFailingReads (10) times and
    // then reads.
    if (failedReads_ >= PlannedReads::kFailingReads) return false;
    ++failedReads_;
    return true;
  }

  IPtr<wavefile::IAviStream> stream_;
  const std::shared_ptr<const PlannedReads> plans_;  // keeps counts_ alive
  const PlannedReads::Plan plan_;
  PlannedReads::Counts& counts_;
  const std::int64_t trouble_;  // the stream sample of the bad spot
  // A read given up on may still run while the next reader reads (AviFile.h).
  std::mutex mutex_;
  std::mt19937_64 random_;  // under mutex_
  int failedReads_ = 0;     // under mutex_
};

// A planned file: its audio stream reads as planned, the rest as opened.
class PlannedFile final : public TInterfacedObject, public virtual wavefile::IAviFile {
 public:
  PlannedFile(IPtr<wavefile::IAviFile> file, std::shared_ptr<const PlannedReads> plans,
              const PlannedReads::Entry& entry)
      : file_(std::move(file)), plans_(std::move(plans)), entry_(entry) {}

  wavefile::TResult GetStream(wavefile::TStreamKind kind, std::int32_t index,
                              IPtr<wavefile::IAviStream>& stream) override {
    // The opener's result is passed on unchanged; only a non-null audio stream is wrapped.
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
  // Points into the plans' map, whose entries do not move; plans_ keeps that map alive.
  const PlannedReads::Entry& entry_;
};

// The form's player, opening the planned files through their plans.
class PlannedReadsPlayer final : public TALWavePlayer {
 public:
  PlannedReadsPlayer(runtime::TComponent* owner, std::shared_ptr<const PlannedReads> plans)
      : TALWavePlayer(owner), plans_(std::move(plans)) {}

 protected:
  TFileOpener FileOpener() const override {
    return
        [open = TALWavePlayer::FileOpener(), plans = plans_](
            const std::string& name, IPtr<wavefile::IAviFile>& file, wavefile::TReadError& error) {
          const wavefile::TResult result = open(name, file, error);
          const PlannedReads::Entry* entry = plans->Find(name);
          // Only a successful open of a path given exactly as it was added gets wrapped.
          if (file && entry != nullptr) file = Make<PlannedFile>(file, plans, *entry);
          return result;
        };
  }

 private:
  const std::shared_ptr<const PlannedReads> plans_;
};

}  // namespace

void PlannedReads::Add(const std::string& path, Plan plan) {
  // Adding a path again replaces its plan and starts fresh counts.
  entries_[path] = Entry{plan, std::make_unique<Counts>()};
}

const PlannedReads::Counts& PlannedReads::Of(const std::string& path) const {
  // at throws std::out_of_range for a path that was never added.
  return *entries_.at(path).counts;
}

const PlannedReads::Entry* PlannedReads::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

void PlannedReads::ReplaceFormPlayer(std::shared_ptr<const PlannedReads> plans) {
  // The form's classes are registered first, so this factory is registered for the player's class
  // name after them.
  RegisterfmMainClasses();
  runtime::RegisterComponentClass(
      ClassNameOf(typeid(TALWavePlayer)),
      [plans = std::move(plans)](runtime::TComponent* owner) -> runtime::TComponent* {
        return runtime::NewComponent<PlannedReadsPlayer>(owner, plans);
      });
}

}  // namespace vx::stress
