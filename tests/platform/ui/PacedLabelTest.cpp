/*
 * Tests PacedLabel, a QLabel that shows captions in two steps. While the label is shown,
 * SetCaption only stores the newest caption, and ShowCaption moves it into the text, so the label
 * repaints at most once per tick. A hidden label takes each caption at once. The pixel test
 * compares the label with a plain QLabel set up the same way, for every row of kSetUps in every
 * font of TableFonts. It also checks that GlyphPathClaims matches each row's claimed flag.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <functional>

#include "platform/ui/PacedLabel.h"
#include "support/EventLoopSpin.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

using testing_support::SpinEventLoopUntil;

// A shown label with its paints counted, settled after its first paint.
class PacedLabelTest : public testing::Test, public QObject {
 protected:
  // The label paints once after it is shown. The fixture waits for that paint, handles the events
  // still queued, and then zeroes the count, so each test counts only its own paints.
  PacedLabelTest() {
    label_.installEventFilter(this);
    label_.show();
    EXPECT_TRUE(SpinEventLoopUntil([&] { return paints_ > 0; }));
    QCoreApplication::processEvents();
    paints_ = 0;
  }

  // Returning false lets each paint still reach the label after it is counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

  PacedLabel label_{QStringLiteral("--.- Hz")};
  int paints_ = 0;
};

TEST(PacedLabelHiddenTest, AHiddenLabelTakesEveryCaptionAtOnce) {
  PacedLabel label(QStringLiteral("--.- Hz"));
  // While the label is hidden, each caption goes straight into its text.
  for (const char* caption : {"440.00 Hz", "880.00 Hz", "1760.00 Hz"}) {
    label.SetCaption(QString::fromUtf8(caption));
    EXPECT_EQ(label.Caption(), caption);
    EXPECT_EQ(label.text(), caption);
  }
}

TEST_F(PacedLabelTest, CaptionsWaitForTheNextShowWhichPaintsTheNewestInTheSameTurn) {
  for (int tick = 1; tick <= 3; ++tick) {
    for (int i = 1; i <= 20; ++i) {
      label_.SetCaption(QString::number(100 * tick + i) + QStringLiteral(".00 Hz"));
      QCoreApplication::processEvents();
    }
    const QString newest = QString::number(100 * tick + 20) + QStringLiteral(".00 Hz");
    EXPECT_EQ(label_.Caption(), newest);
    // Until ShowCaption runs, the text still holds the previous tick's caption, or the initial
    // one.
    EXPECT_NE(label_.text(), newest) << "shown before the tick";
    // Twenty captions, each followed by event processing, cause no paint before the tick.
    EXPECT_EQ(paints_, tick - 1) << "painted before the tick";
    label_.ShowCaption();
    EXPECT_EQ(label_.text(), newest);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints_, tick) << "one paint in the turn of the tick";
  }
}

TEST_F(PacedLabelTest, AShowWithoutANewCaptionPaintsNothing) {
  label_.SetCaption(QStringLiteral("440.00 Hz"));
  label_.ShowCaption();
  QCoreApplication::processEvents();
  ASSERT_EQ(paints_, 1);
  // The caption is the same as the one shown, so ShowCaption has nothing new to show and the label
  // is not painted again.
  label_.SetCaption(QStringLiteral("440.00 Hz"));  // the same again
  label_.ShowCaption();
  label_.ShowCaption();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints_, 1);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  // Images of different sizes give -1, so a size mismatch never passes as zero differing pixels.
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

// The fonts of the table: the program's (when installed) and the default.
QList<QFont> TableFonts() {
  // The default font is always in the table. The program's font goes first when its file exists,
  // so the table holds one or two fonts.
  QList<QFont> fonts{QFont()};
  const char* const kProgramFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
  if (QFile::exists(QString::fromUtf8(kProgramFontFile))) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kProgramFontFile));
    EXPECT_GE(id, 0);
    QFont program(QFontDatabase::applicationFontFamilies(id).value(0));
    program.setStretch(QFont::SemiCondensed);
    program.setPixelSize(10);
    fonts.prepend(program);
  }
  return fonts;
}

// A set-up of the label: what is done to it (or to the widget holding it)
// after its font is set, and whether the glyph path claims it.
struct LabelSetUp {
  const char* name;
  std::function<void(QLabel&)> apply;
  bool claimed;
  // The device pixel ratio the images are rendered at: with 2, a 77 × 13 label fills a 154 × 26
  // image.
  qreal pixelRatio = 1;
};

// Builds a set-up that copies the label's font, applies one setter with one value, and sets the
// font back. The change is made on top of the font the test has just set.
template <class Value>
std::function<void(QLabel&)> WithFont(void (QFont::*set)(Value), Value value) {
  return [set, value](QLabel& label) {
    QFont font = label.font();
    (font.*set)(value);
    label.setFont(font);
  };
}

// An overload for font changes that take more than one argument, such as letter spacing with its
// type.
std::function<void(QLabel&)> WithFont(std::function<void(QFont&)> change) {
  return [change](QLabel& label) {
    QFont font = label.font();
    change(font);
    label.setFont(font);
  };
}

// Rows marked true must be claimed by the glyph path. Rows marked false are left for QLabel to
// paint.
const LabelSetUp kSetUps[] = {
    {"the program's", [](QLabel&) {}, true},
    {"larger", [](QLabel& l) { l.resize(120, 21); }, true},
    {"plain text", [](QLabel& l) { l.setTextFormat(Qt::PlainText); }, true},
    {"contents margins", [](QLabel& l) { l.setContentsMargins(3, 1, 2, 0); }, true},
    {"right to left", [](QLabel& l) { l.setLayoutDirection(Qt::RightToLeft); }, true},
    {"bold", WithFont(&QFont::setBold, true), true},
    {"italic", WithFont(&QFont::setItalic, true), true},
    {"twice the pixels", [](QLabel&) {}, true, 2},
    {"left aligned", [](QLabel& l) { l.setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }, false},
    {"disabled", [](QLabel& l) { l.setEnabled(false); }, false},
    {"underline", WithFont(&QFont::setUnderline, true), false},
    {"strike-out", WithFont(&QFont::setStrikeOut, true), false},
    {"overline", WithFont(&QFont::setOverline, true), false},
    {"letter spacing", WithFont([](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); }),
     false},
    {"word spacing", WithFont(&QFont::setWordSpacing, qreal{4}), false},
    {"capitals", WithFont(&QFont::setCapitalization, QFont::AllUppercase), false},
    {"no kerning", WithFont(&QFont::setKerning, false), false},
    {"no antialiasing", WithFont(&QFont::setStyleStrategy, QFont::NoAntialias), false},
    {"no hinting", WithFont(&QFont::setHintingPreference, QFont::PreferNoHinting), false},
    {"style sheet decoration",
     [](QLabel& l) { l.setStyleSheet(QStringLiteral("QLabel { text-decoration: underline; }")); },
     false},
    {"style sheet colour",
     [](QLabel& l) { l.setStyleSheet(QStringLiteral("QLabel { color: yellow; }")); }, false},
    {"style sheet of the holder",
     [](QLabel& l) {
       // The sheet is set on the label's holder, not on the label. Each label has a holder of its
       // own, so both labels receive the sheet.
       l.parentWidget()->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
     },
     false},
    {"margin", [](QLabel& l) { l.setMargin(2); }, false},
    {"indent", [](QLabel& l) { l.setIndent(4); }, false},
    {"frame", [](QLabel& l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); }, false},
    {"word wrap", [](QLabel& l) { l.setWordWrap(true); }, false},
    {"selectable", [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }, false},
    {"rich text", [](QLabel& l) { l.setTextFormat(Qt::RichText); }, false},
    {"markdown", [](QLabel& l) { l.setTextFormat(Qt::MarkdownText); }, false},
};

// The caption's pixels are those of a plain QLabel set up alike, in every
// set-up of the table: drawn from glyphs where the glyph path claims the
// set-up (numeric captions in both decimal notations, every pair of their
// characters), by QLabel for the captions and set-ups it does not claim
// (captions wider than the label, a device of twice the pixels among them).
TEST(PacedLabelPixels, CaptionsLookAsInAPlainLabelInEverySetUp) {
  const QStringList captions{QStringLiteral("--.- Hz"),
                             QStringLiteral("0.00 Hz"),
                             QStringLiteral("22050.00 Hz"),
                             QStringLiteral("1722,66 Hz"),
                             QStringLiteral("-12.5 Hz"),
                             QStringLiteral("+7 Hz"),
                             QStringLiteral("1. 7 Hz"),          // a list item in markdown
                             QStringLiteral("123456789.01 Hz"),  // wider than the label
                             QStringLiteral("fi fl Hz"),         // others: QLabel paints them
                             QString::fromUtf8("\u0661\u0662\u066B\u0663 Hz")};
  // 17 characters give 289 captions of the form "1ab7 Hz", which cover every pair of neighbouring
  // characters.
  QStringList pairs;
  const QString characters = QStringLiteral("0123456789.,+- Hz");
  for (const QChar a : characters)
    for (const QChar b : characters) pairs << QStringLiteral("1") + a + b + QStringLiteral("7 Hz");
  for (const QFont& font : TableFonts()) {
    for (const LabelSetUp& setUp : kSetUps) {
      // Each label has its own holder, so a change made to one holder reaches only its own label.
      QWidget holders[2];
      PacedLabel paced(QString{}, &holders[0]);
      QLabel plain(&holders[1]);
      // The same steps, in the same order, are applied to both labels, so any difference comes
      // from how each one paints.
      for (QLabel* label : {static_cast<QLabel*>(&paced), &plain}) {
        label->setFont(font);
        label->resize(77, 13);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette aquaOnBlack = label->palette();
        aquaOnBlack.setColor(QPalette::Window, Qt::black);
        aquaOnBlack.setColor(QPalette::WindowText, Qt::cyan);
        label->setPalette(aquaOnBlack);
        setUp.apply(*label);
      }
      // A caption is set before asking GlyphPathClaims.
      paced.SetCaption(QStringLiteral("440.00 Hz"));
      EXPECT_EQ(paced.GlyphPathClaims(), setUp.claimed)
          << setUp.name << " in " << font.family().toStdString();
      // Only the glyph path needs every pair of characters.
      for (const QString& caption : setUp.claimed ? captions + pairs : captions) {
        paced.SetCaption(caption);
        plain.setText(caption);
        // The image is sized in device pixels from the plain label's size, which some set-ups
        // change, such as "larger" at 120 × 21.
        const QSize pixels = plain.size() * setUp.pixelRatio;
        // Both images share the format and pixel ratio, so their pixels can be compared one by
        // one.
        QImage expected(pixels, QImage::Format_RGB32), actual(pixels, QImage::Format_RGB32);
        expected.setDevicePixelRatio(setUp.pixelRatio);
        actual.setDevicePixelRatio(setUp.pixelRatio);
        plain.render(&expected);
        paced.render(&actual);
        EXPECT_EQ(DifferingPixels(actual, expected), 0)
            << caption.toStdString() << ", " << setUp.name << ", in "
            << font.family().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace vx::ui
