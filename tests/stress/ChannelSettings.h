#pragma once
// The settings of a mixer channel that a stress run changes while the mixer
// runs, read and put back as a whole.

#include "audio/ALAudioMixer.h"

namespace vx::stress {

struct ChannelSettings {
  double coefficient;
  bool enabled;
  TSLMixerChannelWaitType waitForDataBefore;
  std::uint32_t maxSamples;
  bool allowUnderfeed;
  std::uint32_t prefillInterval;

  static ChannelSettings Of(const TALAudioMixerChannelItem& channel) {
    return {channel.Coefficient(), channel.Enabled(),        channel.WaitForDataBefore(),
            channel.MaxSamples(),  channel.AllowUnderfeed(), channel.PrefillInterval()};
  }
  void ApplyTo(TALAudioMixerChannelItem& channel) const {
    channel.SetCoefficient(coefficient);
    channel.SetEnabled(enabled);
    channel.SetWaitForDataBefore(waitForDataBefore);
    channel.SetMaxSamples(maxSamples);
    channel.SetAllowUnderfeed(allowUnderfeed);
    channel.SetPrefillInterval(prefillInterval);
  }
};

}  // namespace vx::stress
