#include "platform/chart/TextMeasures.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <utility>

namespace vx::chart {

namespace {

// Far more than the texts of all axes together; when reached, measuring starts afresh.
constexpr qsizetype kMaxRemembered = 4096;

struct Measured {
  QFont font;
  int dpiX;
  int dpiY;
  QString text;
  bool operator==(const Measured&) const = default;
};

size_t qHash(const Measured& m, size_t seed) {
  return qHashMulti(seed, m.font, m.dpiX, m.dpiY, m.text);
}

}  // namespace

int CachedTextWidth(const QFont& font, const QPaintDevice* device, const QString& text) {
  thread_local QHash<Measured, int> widths;
  Measured key{font, device != nullptr ? device->logicalDpiX() : 0,
               device != nullptr ? device->logicalDpiY() : 0, text};
  if (const auto found = widths.constFind(key); found != widths.constEnd()) return *found;
  const int width = QFontMetrics(font, device).horizontalAdvance(text);
  if (widths.size() >= kMaxRemembered) widths.clear();
  widths.insert(std::move(key), width);
  return width;
}

}  // namespace vx::chart
