#pragma once
// Text widths remembered per font, resolution and text. The axes measure the
// same few tick texts on every paint, and each measure shapes the text anew;
// a width once measured is answered from memory. Each thread keeps its own.

#include <QFont>
#include <QString>

class QPaintDevice;

namespace vx::chart {

// QFontMetrics(font, device).horizontalAdvance(text), remembered.
int CachedTextWidth(const QFont& font, const QPaintDevice* device, const QString& text);

}  // namespace vx::chart
