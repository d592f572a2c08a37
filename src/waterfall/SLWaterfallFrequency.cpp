#include "waterfall/SLWaterfallFrequency.h"

#include <cmath>

namespace vx {

int FrequencyUnitExponent(double sampleRate) {
  // A rate of 0 or below has no logarithm: shown in hertz.
  const double k = std::trunc(std::log10(sampleRate) / 3);
  return std::isfinite(k) ? static_cast<int>(k) : 0;
}

double MaxFrequencyInUnits(double sampleRate) {
  return sampleRate / 2 / std::pow(10.0, 3 * FrequencyUnitExponent(sampleRate));
}

std::string FrequencyUnitText(double sampleRate) {
  switch (const int k = FrequencyUnitExponent(sampleRate)) {
    case -1: return "mHz";
    case 0: return "Hz";
    case 1: return "kHz";
    case 2: return "Mhz";
    default: return "Hz (E" + std::to_string(-3 * k) + ")";
  }
}

}  // namespace vx
