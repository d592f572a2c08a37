#pragma once
// The components a stress run makes besides the window's own, and the mixer
// channels beyond the window's three: the user-interface thread makes them,
// links them, runs them and frees them while the chain runs; the workers
// change the settings of the channels and of the noise generators.
//
// A chain is a source made by code: a noise generator feeding both inputs of
// a real-to-audio converter, or a player of the scratch files. It is linked
// to one or more extra channels of the window's mixer; a channel deleted
// under it ends that link, a chain freed ends its own.
//
// Each chain and each extra channel is in a pool while no thread works on it;
// an operation takes it out, so that a worker never changes what the
// user-interface thread frees or deletes meanwhile, and puts it back. A
// channel is found by its index inside a section of the channels' lock.
//
// Threads: AddChannel, DeleteChannel, the Create, Link, Unlink, FreeChain,
// WithPlayer, Describe and SetChannels (while the workers are idle) on the
// user-interface thread; WithChannel and WithNoise on any thread; WithChain
// on the user-interface thread, or on any thread for settings that any
// thread may change; FreeAll once the workers have ended.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/ALAudioMixer.h"
#include "audio/ALRealToAudio.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "stress/ChannelSettings.h"
#include "stress/Random.h"
#include "stress/ScratchFiles.h"

namespace vx::stress {

// Things no thread works on, lent out one at a time. Threads: any; mutex_
// guards the items.
template <class T>
class Pool {
 public:
  // One item out of the pool; it goes back when the loan ends, unless kept.
  class Loan {
   public:
    Loan(Pool& pool, std::unique_ptr<T> item) : pool_(pool), item_(std::move(item)) {}
    ~Loan() {
      if (item_) pool_.Put(std::move(item_));
    }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

    explicit operator bool() const { return item_ != nullptr; }
    T& operator*() const { return *item_; }
    T* operator->() const { return item_.get(); }
    // The item stays out of the pool.
    std::unique_ptr<T> Keep() { return std::move(item_); }

   private:
    Pool& pool_;
    std::unique_ptr<T> item_;
  };

  void Put(std::unique_ptr<T> item) {
    const std::lock_guard guard(mutex_);
    items_.push_back(std::move(item));
  }
  // A random item; an empty loan when the pool is empty.
  Loan Lend(Random& random) {
    const std::lock_guard guard(mutex_);
    if (items_.empty()) return Loan(*this, nullptr);
    const std::size_t at = Between<std::size_t>(random, 0, items_.size() - 1);
    std::unique_ptr<T> item = std::move(items_[at]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    return Loan(*this, std::move(item));
  }
  std::vector<std::unique_ptr<T>> TakeAll() {
    const std::lock_guard guard(mutex_);
    return std::exchange(items_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> items_;
};

class ExtraComponents {
 public:
  static constexpr int kMaxChains = 4;
  static constexpr int kMaxChannels = 6;

  struct Chain {
    // Freed in the reverse order: the source before what it feeds.
    runtime::ComponentPtr<TALRealToAudio> converter;
    runtime::ComponentPtr<TSLRandomGen> noise;
    runtime::ComponentPtr<TALWavePlayer> player;

    TALOWAudioSourcePin& Output() const;
    void Start();
    void Stop();
  };

  struct ExtraChannel {
    TALAudioMixerChannelItem* item;
  };

  ExtraComponents(TALAudioMixer& mixer, const ScratchFiles& files);
  ~ExtraComponents();
  ExtraComponents(const ExtraComponents&) = delete;
  ExtraComponents& operator=(const ExtraComponents&) = delete;

  // Each answers whether there was something to do it on.
  bool AddChannel();
  bool DeleteChannel(Random& random);
  bool WithChannel(Random& random, const std::function<void(TALAudioMixerChannelItem&)>& work);
  bool CreateNoise(Random& random);
  bool CreatePlayer(Random& random);
  // A chain linked to an extra channel whose input is free.
  bool Link(Random& random);
  bool Unlink(Random& random);
  bool WithChain(Random& random, const std::function<void(Chain&)>& work);
  bool WithPlayer(Random& random, const std::function<void(TALWavePlayer&)>& work);
  bool WithNoise(Random& random, const std::function<void(TSLRandomGen&)>& work);
  bool FreeChain(Random& random);

  // With the workers idle: every extra channel gets `settings`.
  void SetChannels(const ChannelSettings& settings);
  // "2 chains, 3 extra channels"
  std::string Describe() const;
  // Once the workers have ended: the chains, then the channels.
  void FreeAll();

 private:
  TALAudioMixer& mixer_;
  const ScratchFiles& files_;
  Pool<Chain> chains_;
  Pool<ExtraChannel> channels_;
  // The user-interface thread's.
  int chain_count_ = 0;    // made and not yet freed
  int channel_count_ = 0;  // added and not yet deleted
};

}  // namespace vx::stress
