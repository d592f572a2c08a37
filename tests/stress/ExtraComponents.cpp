/*
 * Keeps the stress run's extra chains and extra mixer channels in two pools and lends a random one
 * to each operation, so no two threads hold the same item at once. A loan puts its item back when
 * it ends, and DeleteChannel and FreeChain call Keep to take it out for good. The two counts cap
 * creation at kMaxChains and kMaxChannels and feed Describe; they include items out on loan.
 */
#include "stress/ExtraComponents.h"

#include <utility>

#include "platform/runtime/Lock.h"

namespace vx::stress {

// A player chain's output is the player's own; a noise chain's is the converter's, which the noise
// feeds.
TALOWAudioSourcePin& ExtraComponents::Chain::Output() const {
  return player ? player->OutputPin() : converter->OutputPin();
}

void ExtraComponents::Chain::Start() {
  if (player) {
    player->Start();
  } else {
    noise->Start();
  }
}

void ExtraComponents::Chain::Stop() {
  if (player) {
    player->Stop();
  } else {
    noise->Stop();
  }
}

ExtraComponents::ExtraComponents(TALAudioMixer& mixer, const ScratchFiles& files)
    : mixer_(mixer), files_(files) {}

ExtraComponents::~ExtraComponents() {
  FreeAll();
}

// The count, not the pool's size, sets the limit, so a channel out on loan still counts.
bool ExtraComponents::AddChannel() {
  if (channel_count_ == kMaxChannels) return false;
  ++channel_count_;
  channels_.Put(std::make_unique<ExtraChannel>(ExtraChannel{&mixer_.AddChannel()}));
  return true;
}

bool ExtraComponents::DeleteChannel(Random& random) {
  Pool<ExtraChannel>::Loan channel = channels_.Lend(random);
  if (!channel) return false;
  TALAudioMixerChannels& channels = mixer_.Channels();
  int index = -1;
  // The index is read inside a read section of the channels' lock; a section that is not entered
  // leaves index at -1, and the loan, not kept, returns the channel to the pool.
  if (const runtime::LockSection section = channels.Lock().ReadLock()) {
    index = channels.IndexOf(*channel->item);
  }
  if (index < 0) return false;  // a stop was pending on the lock: another time
  // Only now is the record taken out for good and dropped; the mixer's channel is then deleted by
  // its index.
  channel.Keep();
  channels.Delete(index);
  --channel_count_;
  return true;
}

bool ExtraComponents::WithChannel(Random& random,
                                  const std::function<void(TALAudioMixerChannelItem&)>& work) {
  const Pool<ExtraChannel>::Loan channel = channels_.Lend(random);
  if (channel) work(*channel->item);
  return static_cast<bool>(channel);
}

bool ExtraComponents::CreateNoise(Random& random) {
  if (chain_count_ == kMaxChains) return false;
  ++chain_count_;
  auto chain = std::make_unique<Chain>();
  chain->converter.reset(runtime::NewComponent<TALRealToAudio>(nullptr));
  chain->noise.reset(runtime::NewComponent<TSLRandomGen>(nullptr));
  // The rate is 44100 or 100000, chosen by Chance with 0.5; both converter inputs are fed by the
  // same noise output.
  chain->noise->SetSampleRate(Chance(random, 0.5) ? 44100 : 100000);
  chain->noise->OutputPin().Connect(chain->converter->InputPin(0));
  chain->noise->OutputPin().Connect(chain->converter->InputPin(1));
  chains_.Put(std::move(chain));
  return true;
}

bool ExtraComponents::CreatePlayer(Random& random) {
  if (chain_count_ == kMaxChains) return false;
  ++chain_count_;
  auto chain = std::make_unique<Chain>();
  chain->player.reset(runtime::NewComponent<TALWavePlayer>(nullptr));
  chain->player->SetFileName(files_.AnyName(random));
  chains_.Put(std::move(chain));
  return true;
}

// The channel stays on loan while a chain is lent, so neither can go to DeleteChannel or FreeChain
// meanwhile. An input already linked is left alone, yet the answer is true whenever a chain was
// lent.
bool ExtraComponents::Link(Random& random) {
  const Pool<ExtraChannel>::Loan channel = channels_.Lend(random);
  if (!channel) return false;
  TALOWQueuedAudioSinkPin& input = channel->item->InputPin();
  return WithChain(random, [&](Chain& chain) {
    if (!input.IsConnected()) chain.Output().Connect(input);
  });
}

bool ExtraComponents::Unlink(Random& random) {
  return WithChain(random, [](Chain& chain) { chain.Output().Disconnect(); });
}

bool ExtraComponents::WithChain(Random& random, const std::function<void(Chain&)>& work) {
  const Pool<Chain>::Loan chain = chains_.Lend(random);
  if (chain) work(*chain);
  return static_cast<bool>(chain);
}

// False both when no chain was lent and when the lent chain is a noise chain.
bool ExtraComponents::WithPlayer(Random& random, const std::function<void(TALWavePlayer&)>& work) {
  bool played = false;
  WithChain(random, [&](Chain& chain) {
    if (!chain.player) return;
    played = true;
    work(*chain.player);
  });
  return played;
}

bool ExtraComponents::WithNoise(Random& random, const std::function<void(TSLRandomGen&)>& work) {
  bool changed = false;
  WithChain(random, [&](Chain& chain) {
    if (!chain.noise) return;
    changed = true;
    work(*chain.noise);
  });
  return changed;
}

bool ExtraComponents::FreeChain(Random& random) {
  Pool<Chain>::Loan chain = chains_.Lend(random);
  if (!chain) return false;
  chain.Keep().reset();
  --chain_count_;
  return true;
}

void ExtraComponents::SetChannels(const ChannelSettings& settings) {
  // Every channel is taken out at once, so none can be lent while the settings are applied; each
  // is then put back.
  std::vector<std::unique_ptr<ExtraChannel>> all = channels_.TakeAll();
  for (const std::unique_ptr<ExtraChannel>& channel : all) settings.ApplyTo(*channel->item);
  for (std::unique_ptr<ExtraChannel>& channel : all) channels_.Put(std::move(channel));
}

std::string ExtraComponents::Describe() const {
  return std::to_string(chain_count_) + " extra chains, " + std::to_string(channel_count_) +
         " extra channels";
}

void ExtraComponents::FreeAll() {
  chains_.TakeAll().clear();
  chain_count_ = 0;
  for (const std::unique_ptr<ExtraChannel>& channel : channels_.TakeAll()) {
    // Each channel's index is looked up afresh, since each Delete shifts the indices after it.
    mixer_.Channels().Delete(mixer_.Channels().IndexOf(*channel->item));
  }
  channel_count_ = 0;
}

}  // namespace vx::stress
