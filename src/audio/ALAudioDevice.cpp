/*
 * Resolves a component's device choice to a device number by matching the primary name, then each
 * alternative item in order, against the product names that the wave backend reports for the
 * capture or output direction. DeviceCount and DeviceCaps choose the direction's backend calls,
 * and GetDeviceList and FindDeviceID walk the devices through them, reporting a failed
 * capabilities read through the owner's warning. The collection names each new alternative item
 * through NewAlternativeName. The selection dialog is a process-wide function kept under a mutex
 * and copied out before each use.
 */
#include "audio/ALAudioDevice.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/runtime/Setters.h"
#include "platform/wave/WaveDevices.h"

namespace vx {

std::uint32_t DeviceOpenFlags(std::uint32_t device) {
  // WAVE_MAPPED is added only for a numbered device: device 3 gets it, and WAVE_MAPPER does not.
  return wave::CALLBACK_FUNCTION | wave::WAVE_ALLOWSYNC |
         (device == wave::WAVE_MAPPER ? 0 : wave::WAVE_MAPPED);
}

namespace {

std::mutex gDialogMutex;
TALDeviceSelectDialog gDialog;  // under gDialogMutex

// Compares an upper-cased copy, so "default" and "Default" match, but "Default " with a trailing
// space does not.
bool IsDefaultName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "DEFAULT";
}

}  // namespace

// An empty function leaves ShowDeviceSelctDialog showing nothing and answering false.
void SetDeviceSelectDialog(TALDeviceSelectDialog dialog) {
  const std::lock_guard guard(gDialogMutex);
  gDialog = std::move(dialog);
}

// ---- TALAudioDeviceItem ----

std::string TALAudioDeviceItem::DeviceName() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FDeviceName;
}

void TALAudioDeviceItem::SetDeviceName(std::string value) {
  runtime::Setter(Lock(), FDeviceName, value);
}

void TALAudioDeviceItem::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.Add("DeviceName", this, &TALAudioDeviceItem::DeviceName,
            &TALAudioDeviceItem::SetDeviceName);
}

// ---- TALAudioDevice ----

TALAudioDevice::TALAudioDevice(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                               wave::WaveDirection direction, TWarning onWarning)
    : TLockPersistent(owner, std::move(lock)),
      FDirection(direction),
      FOnWarning(std::move(onWarning)),
      FAlternativeDevices(owner, FLock, [this](runtime::TLockCollection& collection) {
        auto item = std::make_unique<TALAudioDeviceItem>(collection);
        // Each new item gets a name at once, which means every Add queries the device list and may
        // raise a warning.
        item->SetDeviceName(NewAlternativeName());
        return item;
      }) {}

std::string TALAudioDevice::DeviceName() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FDeviceName;
}

void TALAudioDevice::SetDeviceName(std::string value) {
  runtime::Setter(*FLock, FDeviceName, value);
}

TALAudioDeviceItem& TALAudioDevice::AddAlternative() {
  return static_cast<TALAudioDeviceItem&>(FAlternativeDevices.Add());
}

void TALAudioDevice::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("DeviceName", this, &TALAudioDevice::DeviceName, &TALAudioDevice::SetDeviceName);
}

void TALAudioDevice::Assign(runtime::TPersistent& source) {
  TLockPersistent::Assign(source);
  auto* other = dynamic_cast<TALAudioDevice*>(&source);
  // The base assignment has already run, so a source of another type or the object itself changes
  // nothing more here.
  if (other == nullptr || other == this) return;
  // The names are copied out before Clear, and each AddAlternative first names its item through
  // NewAlternativeName, which is then overwritten with the copied name.
  std::vector<std::string> names;
  for (int i = 0; i < other->FAlternativeDevices.Count(); ++i) {
    names.push_back(
        static_cast<TALAudioDeviceItem&>(other->FAlternativeDevices.Item(i)).DeviceName());
  }
  FAlternativeDevices.Clear();
  for (std::string& name : names) AddAlternative().SetDeviceName(std::move(name));
}

std::uint32_t TALAudioDevice::DeviceCount() const {
  return FDirection == wave::WaveDirection::Capture ? wave::waveInGetNumDevs()
                                                    : wave::waveOutGetNumDevs();
}

std::uint32_t TALAudioDevice::DeviceCaps(std::uint32_t device, std::string& name) const {
  wave::WaveCaps caps;
  const wave::MMRESULT result = FDirection == wave::WaveDirection::Capture
                                    ? wave::waveInGetDevCaps(device, caps)
                                    : wave::waveOutGetDevCaps(device, caps);
  // On failure `name` keeps whatever it held.
  if (result == wave::MMSYSERR_NOERROR) name = std::move(caps.szPname);
  return result;
}

void TALAudioDevice::GetDeviceList(std::vector<std::string>& values) {
  const std::uint32_t count = DeviceCount();
  for (std::uint32_t device = 0; device < count; ++device) {
    std::string name;
    if (const std::uint32_t result = DeviceCaps(device, name); result != wave::MMSYSERR_NOERROR) {
      // The listing stops at the first device that fails. With devices 0 and 1 readable and device
      // 2 failing, `values` gets two names and one warning.
      if (FOnWarning) FOnWarning(kCapabilitiesWarning, result);
      return;
    }
    values.push_back(std::move(name));
  }
}

std::int64_t TALAudioDevice::FindDeviceID(const std::string& name) {
  const std::uint32_t count = DeviceCount();
  for (std::uint32_t device = 0; device < count; ++device) {
    std::string product;
    if (const std::uint32_t result = DeviceCaps(device, product);
        result != wave::MMSYSERR_NOERROR) {
      if (FOnWarning) FOnWarning(kCapabilitiesWarning, result);
      // Answering 0 looks like a match, so GetDeviceID opens device 0 and tries no alternative.
      return 0;
    }
    // This is an exact, case-sensitive comparison; among devices that share a name, the lowest
    // number wins.
    if (product == name) return device;
  }
  return -1;
}

std::uint32_t TALAudioDevice::GetDeviceID() {
  const std::string name = DeviceName();
  // The default is checked before the search, so a device whose product name is "DEFAULT" in any
  // case is never chosen by name.
  if (IsDefaultName(name)) return wave::WAVE_MAPPER;
  if (const std::int64_t found = FindDeviceID(name); found >= 0) {
    return static_cast<std::uint32_t>(found);
  }
  for (int i = 0; i < FAlternativeDevices.Count(); ++i) {
    const std::string alternative =
        static_cast<TALAudioDeviceItem&>(FAlternativeDevices.Item(i)).DeviceName();
    if (IsDefaultName(alternative)) return wave::WAVE_MAPPER;
    if (const std::int64_t found = FindDeviceID(alternative); found >= 0) {
      return static_cast<std::uint32_t>(found);
    }
  }
  // None of the names was found, so the default device is used.
  return wave::WAVE_MAPPER;
}

// Example: with devices "A" and "B" and existing items "A", "A" and "B", A is carried 2 times and
// B once, so B is chosen. The strict < gives a tie to the first device in order. Empty product
// names are skipped, so an all-empty list gives "Default".
std::string TALAudioDevice::NewAlternativeName() {
  std::vector<std::string> devices;
  GetDeviceList(devices);
  std::string chosen = "Default";
  int fewest = std::numeric_limits<int>::max();
  for (const std::string& device : devices) {
    if (device.empty()) continue;
    int carried = 0;
    for (int i = 0; i < FAlternativeDevices.Count(); ++i) {
      if (static_cast<TALAudioDeviceItem&>(FAlternativeDevices.Item(i)).DeviceName() == device) {
        ++carried;
      }
    }
    if (carried < fewest) {
      fewest = carried;
      chosen = device;
    }
  }
  return chosen;
}

bool TALAudioDevice::ShowDeviceSelctDialog() {
  TALDeviceSelectDialog dialog;
  {
    const std::lock_guard guard(gDialogMutex);
    // The function is copied under the mutex and called without it, so a modal dialog does not
    // block SetDeviceSelectDialog on another thread.
    dialog = gDialog;
  }
  if (!dialog) return false;
  std::vector<std::string> devices;
  GetDeviceList(devices);
  std::string selection = DeviceName();
  // When the user cancels, DeviceName stays as it was.
  if (!dialog(devices, selection)) return false;
  SetDeviceName(std::move(selection));
  return true;
}

}  // namespace vx
