/*
 * Answers text widths from a per-thread map keyed on font, logical resolution and text, and
 * measures with QFontMetrics only on a miss.
 */
#include "platform/chart/TextMeasures.h"

#include <QFontMetrics>
#include <QHashFunctions>
#include <QPaintDevice>
#include <unordered_map>
#include <utility>

namespace vx::chart {

namespace {

// Far more than the texts of all axes together; when reached, measuring starts afresh.
constexpr std::size_t kMaxRemembered = 4096;

struct Measured {
  QFont font;
  int dpiX;
  int dpiY;
  QString text;
  bool operator==(const Measured&) const = default;
};

struct MeasuredHash {
  size_t operator()(const Measured& m) const {
    return qHashMulti(0, m.font, m.dpiX, m.dpiY, m.text);
  }
};

}  // namespace

int CachedTextWidth(const QFont& font, const QPaintDevice* device, const QString& text) {
  thread_local std::unordered_map<Measured, int, MeasuredHash> widths;
  // A null device is keyed with resolution 0 and measured without a device; devices with equal
  // logical DPI share their entries.
  Measured key{font, device != nullptr ? device->logicalDpiX() : 0,
               device != nullptr ? device->logicalDpiY() : 0, text};
  if (const auto found = widths.find(key); found != widths.end()) return found->second;
  const int width = QFontMetrics(font, device).horizontalAdvance(text);
  // When the map is full it is emptied as a whole instead of dropping single entries, so it never
  // holds more than kMaxRemembered widths.
  if (widths.size() >= kMaxRemembered) widths.clear();
  widths.emplace(std::move(key), width);
  return width;
}

}  // namespace vx::chart
