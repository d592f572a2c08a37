#pragma once
// The device choice of the capture and output components: a device named by
// DeviceName, with alternative names tried in order when it is not found.
//
// Choosing (GetDeviceID): "DEFAULT" in any case opens the default device; any
// other name is searched exactly (case-sensitive) among the product names of
// the direction's devices; then each alternative in order ("DEFAULT" there
// too opens the default device); a name found nowhere, also an empty one,
// opens the default device. A device whose capabilities cannot be read gives
// the warning "Can't get device capabilities." through the owner's OnWarning
// and ends the search at device 0, or the listing where it is.
//
// A new alternative item is named after the device that the fewest existing
// items name already (the first in device order), or "Default" when no device
// is listed.
//
// The object shares its component's lock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/LockCollection.h"
#include "platform/runtime/LockPersistent.h"
#include "platform/wave/WaveBackend.h"

namespace vx {

inline constexpr const char* kCapabilitiesWarning = "Can't get device capabilities.";
inline constexpr const char* kDeviceOpenError = "Can't open audio device.";
inline constexpr const char* kDeviceRestartError = "Can't restart audio device.";

// The open flags of the capture and output components: a notice per buffer,
// for the default device or a numbered one.
std::uint32_t DeviceOpenFlags(std::uint32_t device);

// Shows the list of `devices` modally with `selection` chosen; when the user
// confirms, sets `selection` and answers true. The user-interface layer
// installs it (SetDeviceSelectDialog); without it nothing is shown.
using TALDeviceSelectDialog =
    std::function<bool(const std::vector<std::string>& devices, std::string& selection)>;
void SetDeviceSelectDialog(TALDeviceSelectDialog dialog);

class TALAudioDeviceItem : public runtime::TLockCollectionItem {
 public:
  using TLockCollectionItem::TLockCollectionItem;

  std::string DeviceName() const;
  void SetDeviceName(std::string value);
  std::string GetDisplayName() const override { return DeviceName(); }
  void Publish(runtime::PropertyTable& table) override;

 private:
  std::string FDeviceName;
};

using TALAudioDeviceItems = runtime::TLockCollection;

class TALAudioDevice : public runtime::TLockPersistent {
 public:
  // A warning of the owner component: (text, code).
  using TWarning = std::function<void(const std::string& text, std::uint32_t code)>;

  TALAudioDevice(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                 wave::WaveDirection direction, TWarning onWarning);

  std::string DeviceName() const;
  void SetDeviceName(std::string value);
  TALAudioDeviceItems& AlternativeDevices() { return FAlternativeDevices; }
  TALAudioDeviceItem& AddAlternative();

  // Appends the product name of each device, in device order.
  void GetDeviceList(std::vector<std::string>& values);
  // The device number to open; WAVE_MAPPER for the default device.
  std::uint32_t GetDeviceID();
  // Lets the user choose DeviceName from the device list; true when chosen.
  bool ShowDeviceSelctDialog();

  void Publish(runtime::PropertyTable& table) override;
  // DeviceName and the alternatives' names.
  void Assign(runtime::TPersistent& source) override;

 private:
  std::uint32_t DeviceCount() const;
  std::uint32_t DeviceCaps(std::uint32_t device, std::string& name) const;
  // The number of the device named `name`; −1 when none is.
  std::int64_t FindDeviceID(const std::string& name);
  std::string NewAlternativeName();

  const wave::WaveDirection FDirection;
  const TWarning FOnWarning;
  std::string FDeviceName;
  TALAudioDeviceItems FAlternativeDevices;
};

}  // namespace vx
