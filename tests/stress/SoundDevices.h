#pragma once
// The sound devices of a stress run, installed as the process's wave backend
// for as long as the object lives: the virtual devices paced in real time, or
// ALSA on its null and file plugins (an ALSA configuration written into the
// scratch folder, found through ALSA_CONFIG_PATH). Either way capture records
// a tone of kCaptureTone, which the spectrum tells apart from the file's.
//
// The faults each backend can make while the devices run are named
// operations: a device lost, and on ALSA an overrun or underrun that is
// recovered and one whose recovery fails. Any thread may make them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/WaveFileWriter.h"

namespace vx::stress {

// Bin 16 of a 256-sample frame at 44100 Hz: reads "2756.25 Hz".
inline constexpr double kCaptureTone = 2756.25;

enum class Backend { Virtual, Alsa };

struct DeviceFault {
  const char* name;
  std::function<void()> make;
};

class SoundDevices {
 public:
  virtual ~SoundDevices() = default;

  // The names a device may be given: each device of the direction, "Default",
  // an empty name and one that no device has.
  virtual std::vector<std::string> CaptureNames() const = 0;
  virtual std::vector<std::string> PlaybackNames() const = 0;
  virtual const std::vector<DeviceFault>& Faults() const = 0;
};

// `folder`: where the ALSA configuration and its files go.
std::unique_ptr<SoundDevices> InstallSoundDevices(Backend backend,
                                                  const testing_support::ScratchFolder& folder);

}  // namespace vx::stress
