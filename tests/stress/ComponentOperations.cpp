/*
 * Builds the weighted table of operations that stress worker threads run on the main window's
 * components and the extra ones. The constructor stores pointers to the first three mixer channels
 * and gives the capture and playback devices their alternatives. It then fills table_ in three
 * groups: window operations (noise, spectrum order, scratch files, reads, device faults), device
 * renames, and mixer-channel settings. Each entry is a name, a weight and a function of the
 * worker's Random. The noise and channel operations act half the time on an extra component,
 * falling back to the window's own when none is taken.
 */
#include "stress/ComponentOperations.h"

#include <cstdint>
#include <limits>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioOut.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "spectrum/ALSpectrum.h"

namespace vx::stress {

namespace {

constexpr double kSampleRates[] = {8000, 11025, 22050, 44100, 48000, 100000, 192000};
constexpr double kCoefficients[] = {0, 0.25, 1, 1, 2};
// Below what a pass needs of an input as well as far above it.
constexpr std::uint32_t kMaxSamples[] = {0, 512, 1024, 2048, 4096, 10000, 10000, 10000, 50000};
// Twice 0 among the entries.
constexpr std::uint32_t kPrefillIntervals[] = {0, 0, 20, 100, 300, 1000};  // ms

// A name of `names` for the device or for one of its alternatives.
void RenameAny(TALAudioDevice& device, const std::vector<std::string>& names, Random& random) {
  // chosen runs from -1 to alternatives - 1; -1 renames the device itself. With 2 alternatives, 0
  // and 1 rename one of them.
  const std::string& name = Pick(random, names);
  const int alternatives = device.AlternativeDevices().Count();
  const int chosen = Between(random, -1, alternatives - 1);
  if (chosen < 0) {
    device.SetDeviceName(name);
  } else {
    static_cast<TALAudioDeviceItem&>(device.AlternativeDevices().Item(chosen)).SetDeviceName(name);
  }
}

void AddAlternatives(TALAudioDevice& device) {
  for (int i = 0; i < ComponentOperations::kAlternatives; ++i) {
    device.AddAlternative().SetDeviceName("Default");
  }
}

}  // namespace

ComponentOperations::ComponentOperations(TfmMain& form, const SoundDevices& devices,
                                         const ScratchFiles& files, ExtraComponents& extras)
    : form_(form), devices_(devices), files_(files), extras_(extras) {
  for (int i = 0; i < 3; ++i) {
    // Stored once here, so later operations index this array instead of going through the mixer's
    // channel list.
    window_channels_[static_cast<std::size_t>(i)] = &form.ALAudioMixer1->Channels()[i];
  }
  // Named "Default", an alternative opens what an unknown name opens: the
  // window works as without them until a worker renames one.
  AddAlternatives(form.ALAudioIn1->Device());
  AddAlternatives(form.ALAudioOut1->Device());
  AddWindowOperations();
  AddDeviceOperations();
  AddChannelOperations();
}

void ComponentOperations::AddWindowOperations() {
  TALSpectrum& spectrum = *form_.ALSpectrum1;
  // The window's noise or an extra one.
  const auto onAnyNoise = [this](Random& random, const std::function<void(TSLRandomGen&)>& work) {
    if (Chance(random, 0.5) && extras_.WithNoise(random, work)) return;
    work(*form_.SLRandomGen1);
  };
  table_.Add({
      {"noise.rate", 3,
       [onAnyNoise](Random& random) {
         onAnyNoise(random,
                    [&](TSLRandomGen& noise) { noise.SetSampleRate(Pick(random, kSampleRates)); });
       }},
      {"noise.levels", 1,
       [onAnyNoise](Random& random) {
         onAnyNoise(random, [&](TSLRandomGen& noise) {
           // Now and then a Low above High, which raises High to it.
           noise.SetLow(Between(random, -30000, 5000));
           noise.SetHigh(Between(random, -5000, 30000));
         });
       }},
      {"noise.seed", 1,
       [onAnyNoise](Random& random) {
         onAnyNoise(random, [&](TSLRandomGen& noise) {
           // Any seed in the full 32-bit range, 0 included.
           noise.SetSeed(
               Between<std::uint32_t>(random, 0, std::numeric_limits<std::uint32_t>::max()));
         });
       }},
      {"spectrum.order", 2,
       [&spectrum](Random& random) { spectrum.SetOrder(Between(random, 2, 16)); }},
      {"file.truncate", 1, [this](Random& random) { files_.Truncate(random); }},
      {"file.replace", 1, [this](Random& random) { files_.Replace(random); }},
      {"file.restore", 2, [this](Random& random) { files_.Restore(random); }},
      // What another thread may look at while the chain runs.
      {"state.read", 2,
       [this](Random&) {
         // Values are thrown away; the operation exists so these reads overlap the chain's running
         // threads.
         static_cast<void>(form_.ALAudioIn1->Enabled());
         static_cast<void>(form_.ALAudioOut1->Enabled());
         static_cast<void>(form_.ALWavePlayer1->Enabled());
         static_cast<void>(form_.SLRandomGen1->Enabled());
         static_cast<void>(form_.SLRandomGen1->IsRunning());
         static_cast<void>(form_.ALAudioMixer1->IsRunning());
         for (const TALAudioMixerChannelItem* channel : window_channels_) {
           const TALOWQueuedAudioSinkPin& pin = channel->InputPin();
           static_cast<void>(pin.CollectedSamples());
           static_cast<void>(pin.IsStreaming());
           static_cast<void>(channel->Enabled());
         }
       }},
  });
  // Each fault becomes its own operation of weight 1, named after the fault, that calls its make.
  for (const DeviceFault& fault : devices_.Faults()) {
    table_.Add({fault.name, 1, [&fault](Random&) { fault.make(); }});
  }
}

void ComponentOperations::AddDeviceOperations() {
  // A name takes effect when the device opens next.
  table_.Add({
      {"capture.device-name", 2,
       [this](Random& random) {
         RenameAny(form_.ALAudioIn1->Device(), devices_.CaptureNames(), random);
       }},
      {"output.device-name", 2,
       [this](Random& random) {
         RenameAny(form_.ALAudioOut1->Device(), devices_.PlaybackNames(), random);
       }},
  });
}

void ComponentOperations::AddChannelOperations() {
  using Channel = TALAudioMixerChannelItem;
  table_.Add({
      {"channel.coefficient", 2,
       [this](Random& random) {
         OnAnyChannel(random, [&](Channel& c) { c.SetCoefficient(Pick(random, kCoefficients)); });
       }},
      {"channel.enabled", 2,
       [this](Random& random) {
         OnAnyChannel(random, [&](Channel& c) { c.SetEnabled(Chance(random, 0.7)); });
       }},
      {"channel.wait-for-data", 2,
       [this](Random& random) {
         OnAnyChannel(random, [&](Channel& c) {
           // cwStart and cwNone with equal chance.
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
         OnAnyChannel(random,
                      [&](Channel& c) { c.SetPrefillInterval(Pick(random, kPrefillIntervals)); });
       }},
  });
}

void ComponentOperations::OnAnyChannel(
    Random& random, const std::function<void(TALAudioMixerChannelItem&)>& work) const {
  // Same split as onAnyNoise: half the time an extra channel, and the window's channel when
  // WithChannel returns false.
  if (Chance(random, 0.5) && extras_.WithChannel(random, work)) return;
  // Index 0 to 2, one of the window's three channels.
  work(*window_channels_[Between<std::size_t>(random, 0, window_channels_.size() - 1)]);
}

}  // namespace vx::stress
