#pragma once
// A label for a caption that changes far more often than the eye can follow
// (a measurement raised on every frame): the caption is taken at once and
// readable through Caption(), while the label shows it only at the next
// ShowCaption, which its owner calls on a tick it has anyway (the refresh of
// a display beside it). The label is then painted in that tick's wake-up,
// together with whatever else the tick paints, and at most once per tick
// however many captions came. A hidden label paints nothing and takes every
// caption at once.
//
// A numeric caption (digits, signs, separators, spaces and the letters of
// "Hz") in a plain centred label is drawn straight from the font's glyphs,
// with the pixels QLabel's own paint gives: laying each new caption out as
// text again would be most of the paint. The glyph path draws only the
// set-ups it claims (GlyphPathClaims; PacedLabelTest proves each against
// QLabel's paint); any other caption or set-up is painted by QLabel.
//
// Threads: the user-interface thread only, as for any widget.

#include <QFont>
#include <QLabel>
#include <QRawFont>

namespace vx::ui {

class PacedLabel final : public QLabel {
 public:
  explicit PacedLabel(const QString& caption, QWidget* parent = nullptr);

  // The caption as last set; the label shows it from the next ShowCaption on.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Puts the caption on the label; a changed text is painted in this turn of the event loop.
  void ShowCaption();

  // The glyph path draws the shown text in the present set-up: a numeric
  // caption as plain text (or automatic, which takes it as plain), centred,
  // without frame, margin, indent, word wrap or selectable text, enabled,
  // with no style sheet on it, in a font with kerning and its default style
  // strategy and hinting, without underline, strike-out, overline, letter or
  // word spacing or a change of capitals. The family, size, weight, slant and
  // stretch of the font, the palette, the contents margins and the layout
  // direction are free. At paint time a caption wider than the label and a
  // device scaled from the label's pixels go to QLabel as well.
  bool GlyphPathClaims() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws the shown text from the font's glyphs; false, and nothing drawn,
  // where only QLabel's paint gives the right pixels (a set-up not claimed, a
  // glyph the font lacks, a caption wider than the label, a device scaled
  // from the label's pixels).
  bool DrawGlyphs();

  QString caption_;
  // The raw form of glyphsFont_, made again when the label's font changes.
  QFont glyphsFont_;
  QRawFont glyphs_;
};

}  // namespace vx::ui
