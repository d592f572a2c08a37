#include "stress/ComponentOperations.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioOut.h"
#include "spectrum/ALSpectrum.h"

namespace vx::stress {

namespace {

constexpr double kSampleRates[] = {8000, 11025, 22050, 44100, 48000, 100000, 192000};
constexpr double kCoefficients[] = {0, 0.25, 1, 1, 2};
// Below what a pass needs of an input as well as far above it.
constexpr std::uint32_t kMaxSamples[] = {0, 512, 1024, 2048, 4096, 10000, 10000, 10000, 50000};
constexpr std::uint32_t kPrefillIntervals[] = {0, 0, 20, 100, 300, 1000};  // ms

// What is done to a player, the window's or an extra one.
struct PlayerOperation {
  const char* windowName;
  const char* extraName;
  int weight;
  void (*run)(TALWavePlayer& player, const ScratchFiles& files, Random& random);
};

const PlayerOperation kPlayerOperations[] = {
    {"player.open", "extra-player.open", 2,
     [](TALWavePlayer& player, const ScratchFiles& files, Random& random) {
       player.SetFileName(files.AnyName(random));
       player.Open();
     }},
    {"player.start", "extra-player.start", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random&) { player.Start(); }},
    {"player.stop", "extra-player.stop", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random&) { player.Stop(); }},
    {"player.seek", "extra-player.seek", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random& random) {
       if (Chance(random, 0.5)) {
         const std::int64_t count = std::max<std::int64_t>(player.SamplesCount(), 0);
         player.SetCurrentSample(Between<std::int64_t>(random, 0, count + count / 10));
       } else {
         const std::int64_t duration = std::max<std::int64_t>(player.DurationTime(), 0);
         player.SetCurrentTime(Between<std::int64_t>(random, 0, duration));
       }
     }},
    {"player.pause", "extra-player.pause", 2,
     [](TALWavePlayer& player, const ScratchFiles&, Random& random) {
       player.SetPaused(Chance(random, 0.5));
     }},
};

}  // namespace

ComponentOperations::ComponentOperations(TfmMain& form, const SoundDevices& devices,
                                         const ScratchFiles& files, ExtraComponents& extras)
    : form_(form), devices_(devices), files_(files), extras_(extras) {
  for (int i = 0; i < 3; ++i) {
    window_channels_[static_cast<std::size_t>(i)] = &form.ALAudioMixer1->Channels()[i];
  }
  AddWindowOperations();
  AddPlayerOperations();
  AddChannelOperations();
  AddExtraOperations();
  std::int64_t sum = 0;
  for (const Operation& operation : operations_) weight_ends_.push_back(sum += operation.weight);
}

void ComponentOperations::RunOne(Random& random, OperationLog& log,
                                 OperationLog::Slot& slot) const {
  const std::int64_t point = Between<std::int64_t>(random, 0, weight_ends_.back() - 1);
  const auto chosen = std::upper_bound(weight_ends_.begin(), weight_ends_.end(), point);
  const Operation& operation = operations_[static_cast<std::size_t>(chosen - weight_ends_.begin())];
  log.Run(slot, operation.name, [&] { operation.run(random); });
}

void ComponentOperations::AddWindowOperations() {
  TALAudioIn& capture = *form_.ALAudioIn1;
  TALAudioOut& output = *form_.ALAudioOut1;
  TSLRandomGen& noise = *form_.SLRandomGen1;
  TALSpectrum& spectrum = *form_.ALSpectrum1;
  operations_.insert(
      operations_.end(),
      {
          {"capture.start", 3, [&capture](Random&) { capture.Start(); }},
          {"capture.stop", 3, [&capture](Random&) { capture.Stop(); }},
          {"capture.enabled", 2,
           [&capture](Random& random) { capture.SetEnabled(Chance(random, 0.5)); }},
          // As the window reopens capture on another device.
          {"capture.device", 3,
           [this, &capture](Random& random) {
             capture.Stop();
             capture.Device().SetDeviceName(Pick(random, devices_.CaptureNames()));
             capture.Start();
           }},
          {"output.enabled", 3,
           [&output](Random& random) { output.SetEnabled(Chance(random, 0.5)); }},
          {"output.device", 2,
           [this, &output](Random& random) {
             output.Device().SetDeviceName(Pick(random, devices_.PlaybackNames()));
             if (output.Enabled()) {  // the next stream opens the new device
               output.SetEnabled(false);
               output.SetEnabled(true);
             }
           }},
          {"output.flush", 2, [&output](Random&) { output.Flush(); }},
          {"noise.start", 2, [&noise](Random&) { noise.Start(); }},
          {"noise.stop", 2, [&noise](Random&) { noise.Stop(); }},
          {"noise.rate", 2,
           [&noise](Random& random) { noise.SetSampleRate(Pick(random, kSampleRates)); }},
          {"spectrum.order", 2,
           [&spectrum](Random& random) { spectrum.SetOrder(Between(random, 2, 16)); }},
          {"file.truncate", 1, [this](Random& random) { files_.Truncate(random); }},
          {"file.replace", 1, [this](Random& random) { files_.Replace(random); }},
          {"file.restore", 2, [this](Random& random) { files_.Restore(random); }},
      });
  for (const DeviceFault& fault : devices_.Faults()) {
    operations_.push_back({fault.name, 1, [&fault](Random&) { fault.make(); }});
  }
}

void ComponentOperations::AddPlayerOperations() {
  for (const PlayerOperation& operation : kPlayerOperations) {
    operations_.push_back(
        {operation.windowName, operation.weight, [this, &operation](Random& random) {
           operation.run(*form_.ALWavePlayer1, files_, random);
         }});
    operations_.push_back(
        {operation.extraName, operation.weight, [this, &operation](Random& random) {
           extras_.WithPlayer(
               random, [&](TALWavePlayer& player) { operation.run(player, files_, random); });
         }});
  }
}

void ComponentOperations::AddChannelOperations() {
  using Channel = TALAudioMixerChannelItem;
  operations_.insert(
      operations_.end(),
      {
          {"channel.add", 2, [this](Random&) { extras_.AddChannel(); }},
          {"channel.delete", 2, [this](Random& random) { extras_.DeleteChannel(random); }},
          {"channel.coefficient", 2,
           [this](Random& random) {
             OnAnyChannel(random,
                          [&](Channel& c) { c.SetCoefficient(Pick(random, kCoefficients)); });
           }},
          {"channel.enabled", 2,
           [this](Random& random) {
             OnAnyChannel(random, [&](Channel& c) { c.SetEnabled(Chance(random, 0.7)); });
           }},
          {"channel.wait-for-data", 2,
           [this](Random& random) {
             OnAnyChannel(random, [&](Channel& c) {
               c.SetWaitForDataBefore(Chance(random, 0.5) ? TSLMixerChannelWaitType::cwStart
                                                          : TSLMixerChannelWaitType::cwNone);
             });
           }},
          {"channel.max-samples", 2,
           [this](Random& random) {
             OnAnyChannel(random, [&](Channel& c) { c.SetMaxSamples(Pick(random, kMaxSamples)); });
           }},
          {"channel.allow-underfeed", 2,
           [this](Random& random) {
             OnAnyChannel(random, [&](Channel& c) { c.SetAllowUnderfeed(Chance(random, 0.5)); });
           }},
          {"channel.prefill", 2,
           [this](Random& random) {
             OnAnyChannel(random, [&](Channel& c) {
               c.SetPrefillInterval(Pick(random, kPrefillIntervals));
             });
           }},
      });
}

void ComponentOperations::AddExtraOperations() {
  using Chain = ExtraComponents::Chain;
  operations_.insert(
      operations_.end(),
      {
          {"extra.create-noise", 1, [this](Random& random) { extras_.CreateNoise(random); }},
          {"extra.create-player", 1, [this](Random& random) { extras_.CreatePlayer(random); }},
          {"extra.link", 2, [this](Random& random) { extras_.Link(random); }},
          {"extra.unlink", 1, [this](Random& random) { extras_.Unlink(random); }},
          {"extra.start", 2,
           [this](Random& random) { extras_.WithChain(random, [](Chain& c) { c.Start(); }); }},
          {"extra.stop", 2,
           [this](Random& random) { extras_.WithChain(random, [](Chain& c) { c.Stop(); }); }},
          {"extra.noise-rate", 1,
           [this](Random& random) {
             extras_.WithChain(random, [&](Chain& c) {
               if (c.noise) c.noise->SetSampleRate(Pick(random, kSampleRates));
             });
           }},
          {"extra.free", 1, [this](Random& random) { extras_.FreeChain(random); }},
      });
}

void ComponentOperations::OnAnyChannel(
    Random& random, const std::function<void(TALAudioMixerChannelItem&)>& work) const {
  if (Chance(random, 0.5) && extras_.WithChannel(random, work)) return;
  work(*window_channels_[Between<std::size_t>(random, 0, window_channels_.size() - 1)]);
}

}  // namespace vx::stress
