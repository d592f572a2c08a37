#include "platform/ui/PacedLabel.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace vx::ui {

namespace {

// Characters whose glyphs the font lays side by side without shaping.
bool IsNumericCaption(const QString& text) {
  static const QString kCharacters = QStringLiteral("0123456789.,+- Hz");
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return kCharacters.contains(c); });
}

}  // namespace

PacedLabel::PacedLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {}

void PacedLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (!isVisible()) ShowCaption();
}

void PacedLabel::ShowCaption() {
  // setText asks for a paint only when the text differs from the one shown.
  if (caption_ != text()) setText(caption_);
}

void PacedLabel::paintEvent(QPaintEvent* event) {
  if (!DrawGlyphs()) QLabel::paintEvent(event);
}

bool PacedLabel::DrawGlyphs() {
  const QString shown = text();
  if (!IsNumericCaption(shown) || textFormat() == Qt::RichText || alignment() != Qt::AlignCenter ||
      frameWidth() != 0 || margin() != 0 || indent() > 0 || wordWrap() || !isEnabled()) {
    return false;
  }
  if (!glyphs_.isValid() || glyphsFont_ != font()) {
    glyphsFont_ = font();
    glyphs_ = QRawFont::fromFont(glyphsFont_);
  }
  const QList<quint32> indexes = glyphs_.glyphIndexesForString(shown);
  if (indexes.size() != shown.size() || indexes.contains(0))
    return false;  // a glyph the font lacks
  const QList<QPointF> advances =
      glyphs_.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
  qreal width = 0;
  for (const QPointF& advance : advances) width += advance.x();
  // Centred as a laid-out line is: by its width, and by the font's height on its baseline.
  const QRectF area = contentsRect();
  const QFontMetricsF metrics(glyphsFont_);
  QPointF pen(area.x() + (area.width() - width) / 2,
              area.y() + (area.height() - metrics.height()) / 2 + metrics.ascent());
  QList<QPointF> positions;
  positions.reserve(advances.size());
  for (const QPointF& advance : advances) {
    positions.append(pen);
    pen.rx() += advance.x();
  }
  QGlyphRun run;
  run.setRawFont(glyphs_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
  painter.drawGlyphRun(QPointF(0, 0), run);
  return true;
}

}  // namespace vx::ui
