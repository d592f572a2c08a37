#pragma once
// The modal device-list dialog of the audio components (caption "Devices"):
// the devices in a list with the current one chosen, over the application's
// active window. The program installs it as the components' device choice
// (SetDeviceSelectDialog of audio/ALAudioDevice.h).

#include <string>
#include <vector>

namespace vx::ui {

// On OK with a device chosen: `selection` becomes it and the answer is true.
bool ShowDeviceListDialog(const std::vector<std::string>& devices, std::string& selection);

}  // namespace vx::ui
