/*
 * Derives a pin's display name from its class's name attribute by matching the published property
 * name, either exactly or after a "Raw" prefix.
 */
#include "dataflow/SLOWDeclaredPin.h"

namespace vx {

std::string AttributedPinName(std::string_view nameAttribute, std::string_view propertyName,
                              std::string_view pinProperty) {
  if (nameAttribute.empty()) return {};
  if (propertyName == pinProperty) return std::string(nameAttribute);
  constexpr std::string_view kRaw = "Raw";
  // For example, "RawOutputPin" against "OutputPin" with name "Audio" gives "RawAudio".
  if (propertyName.starts_with(kRaw) && propertyName.substr(kRaw.size()) == pinProperty) {
    return std::string(kRaw) + std::string(nameAttribute);
  }
  return {};
}

}  // namespace vx
