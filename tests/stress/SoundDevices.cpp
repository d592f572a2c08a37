/*
 * Builds one of two sets of sound devices for a stress run and hands it back through
 * InstallSoundDevices. The virtual set gives the window's virtual devices a sine at kCaptureTone
 * as their capture signal. The ALSA set writes a raw stereo tone and an ALSA configuration into
 * the scratch folder, points ALSA_CONFIG_PATH at the configuration and installs an ALSA backend,
 * which its destructor uninstalls. It then lists the devices that backend reports. Both sets add
 * the same three extra names to each list, and each fault is a closure over the set's own device
 * object, so a fault may only be made while that object lives.
 */
#include "stress/SoundDevices.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "app/frmMainTesting.h"
#include "platform/wave/AlsaWaveBackend.h"
#include "platform/wave/WaveDevices.h"
#include "stress/Tone.h"

namespace vx::stress {

namespace {

// The names added to every list: the default, an empty name and a name no device has. Operations
// therefore also try names that match no listed device.
const std::vector<std::string> kOtherNames = {"Default", "", "No such device"};

// Takes the list by value and appends kOtherNames; {"Virtual output"} becomes four names with
// "Virtual output" first.
std::vector<std::string> WithOtherNames(std::vector<std::string> names) {
  names.insert(names.end(), kOtherNames.begin(), kOtherNames.end());
  return names;
}

// The window's virtual devices, paced in real time, recording nothing (a run
// may last hours).
class VirtualSoundDevices final : public SoundDevices {
 public:
  VirtualSoundDevices() {
    // The sample for frame n is 8000·sin(2π·kCaptureTone·n/kToneRate), rounded to the nearest
    // integer. The phase depends on the frame number alone, and the second argument is not used.
    devices_->SetSignal([](std::uint64_t frame, std::uint32_t) {
      const double phase = 2 * std::numbers::pi * kCaptureTone * static_cast<double>(frame);
      return static_cast<std::int32_t>(std::lround(8000 * std::sin(phase / kToneRate)));
    });
    devices_->SetRecording(false);
  }

  std::vector<std::string> CaptureNames() const override {
    return WithOtherNames(testing_app::kCaptureDevices);
  }
  std::vector<std::string> PlaybackNames() const override {
    return WithOtherNames({"Virtual output"});
  }
  const std::vector<DeviceFault>& Faults() const override { return faults_; }

 private:
  testing_app::VirtualDevices devices_{true};
  // The closures capture `this` and reach devices_, so they are valid only while this object
  // lives. faults_ is declared after devices_, so it is built after it.
  const std::vector<DeviceFault> faults_ = {
      {"fault.capture-lost", [this] { devices_->LoseDevice(wave::WaveDirection::Capture); }},
      {"fault.output-lost", [this] { devices_->LoseDevice(wave::WaveDirection::Playback); }},
  };
};

// No hardware: the default device is the null plugin; capture plays a raw
// tone through the file plugin (then silence), playback is written away;
// one device is on a card that does not exist. What the file plugin copies
// goes to /dev/null, so a long run does not fill the disk.
std::string AlsaConfiguration(const std::string& captureFile) {
  // The `!` in `pcm.!default` replaces any default PCM ALSA already defines instead of merging
  // with it.
  return "pcm.!default {\n  type null\n}\n"
         "pcm.vxcapture {\n  type file\n  slave.pcm { type null }\n  file \"/dev/null\"\n"
         "  infile \"" +
         captureFile +
         "\"\n  format \"raw\"\n  hint.description \"Stress capture\"\n}\n"
         "pcm.vxplayback {\n  type file\n  slave.pcm { type null }\n  file \"/dev/null\"\n"
         "  format \"raw\"\n  hint.description \"Stress playback\"\n}\n"
         "pcm.vxmissing {\n  type hw\n  card 7\n  hint.description \"Missing card\"\n}\n";
}

// Asks `caps` about each index below `count` and keeps only the names that answer
// MMSYSERR_NOERROR, so the list can be shorter than `count`.
std::vector<std::string> ListedNames(std::uint32_t count,
                                     wave::MMRESULT (*caps)(std::uint32_t, wave::WaveCaps&)) {
  std::vector<std::string> names;
  for (std::uint32_t device = 0; device < count; ++device) {
    wave::WaveCaps found;
    if (caps(device, found) == wave::MMSYSERR_NOERROR) names.push_back(found.szPname);
  }
  return names;
}

class AlsaSoundDevices final : public SoundDevices {
 public:
  explicit AlsaSoundDevices(const testing_support::ScratchFolder& folder) {
    const std::string captureFile = folder.File("capture.raw");
    // A headerless 16-bit little-endian stereo file at kToneRate, matching the `format "raw"` the
    // configuration gives the file plugin's infile.
    testing_support::WriteFloatsWithSndfile(captureFile,
                                            SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 2,
                                            kToneRate, StereoTone(kCaptureTone, 10));
    const std::string configuration = folder.File("asound.conf");
    // The temporary stream is flushed and closed at the end of this statement, before ALSA can
    // read the file.
    std::ofstream(configuration) << AlsaConfiguration(captureFile);
    // Read by ALSA at its first use, which comes after this.
    ::setenv("ALSA_CONFIG_PATH", configuration.c_str(), 1);
    // The backend must be installed before the waveIn/waveOut calls below, because they list
    // devices through it.
    wave::InstallWaveBackend(backend_);
    // The lists are taken once, here; CaptureNames and PlaybackNames return these same copies for
    // the object's whole life.
    capture_ = WithOtherNames(ListedNames(wave::waveInGetNumDevs(), wave::waveInGetDevCaps));
    playback_ = WithOtherNames(ListedNames(wave::waveOutGetNumDevs(), wave::waveOutGetDevCaps));
  }
  ~AlsaSoundDevices() override { wave::InstallWaveBackend(nullptr); }

  std::vector<std::string> CaptureNames() const override { return capture_; }
  std::vector<std::string> PlaybackNames() const override { return playback_; }
  const std::vector<DeviceFault>& Faults() const override { return faults_; }

 private:
  const std::shared_ptr<wave::AlsaWaveBackend> backend_ = wave::CreateAlsaWaveBackend();
  std::vector<std::string> capture_;
  std::vector<std::string> playback_;
  const std::vector<DeviceFault> faults_ = {
      {"fault.device-lost", [this] { backend_->FailNextTransfer(-ENODEV); }},
      {"fault.xrun", [this] { backend_->FailNextTransfer(-EPIPE); }},
      {"fault.failed-recovery",
       [this] {
         // Arming the failed recovery before the EPIPE means the recovery that this overrun or
         // underrun starts is the one that fails.
         backend_->FailNextRecovery();
         backend_->FailNextTransfer(-EPIPE);
       }},
  };
};

}  // namespace

// Any backend other than Alsa gets the virtual devices, and only the ALSA devices use `folder`.
std::unique_ptr<SoundDevices> InstallSoundDevices(Backend backend,
                                                  const testing_support::ScratchFolder& folder) {
  if (backend == Backend::Alsa) return std::make_unique<AlsaSoundDevices>(folder);
  return std::make_unique<VirtualSoundDevices>();
}

}  // namespace vx::stress
