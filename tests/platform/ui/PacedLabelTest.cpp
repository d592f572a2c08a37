#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

#include "platform/ui/PacedLabel.h"
#include "support/EventLoopSpin.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

using testing_support::SpinEventLoopUntil;

// A shown label with its paints counted, settled after its first paint.
class PacedLabelTest : public testing::Test, public QObject {
 protected:
  PacedLabelTest() {
    label_.installEventFilter(this);
    label_.show();
    EXPECT_TRUE(SpinEventLoopUntil([&] { return paints_ > 0; }));
    QCoreApplication::processEvents();
    paints_ = 0;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

  PacedLabel label_{QStringLiteral("--.- Hz")};
  int paints_ = 0;
};

TEST(PacedLabelHiddenTest, AHiddenLabelTakesEveryCaptionAtOnce) {
  PacedLabel label(QStringLiteral("--.- Hz"));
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
    EXPECT_NE(label_.text(), newest) << "shown before the tick";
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
  label_.SetCaption(QStringLiteral("440.00 Hz"));  // the same again
  label_.ShowCaption();
  label_.ShowCaption();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints_, 1);
}

// The caption's pixels are those of a plain QLabel set up alike, for numeric
// captions in both decimal notations, captions wider than the label, and
// captions and set-ups that QLabel paints itself.
TEST(PacedLabelPixels, CaptionsLookAsInAPlainLabel) {
  QList<QFont> fonts{QFont()};
  const char* const kProgramFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
  if (QFile::exists(QString::fromUtf8(kProgramFontFile))) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kProgramFontFile));
    ASSERT_GE(id, 0);
    QFont program(QFontDatabase::applicationFontFamilies(id).at(0));
    program.setPixelSize(10);
    fonts.prepend(program);
  }
  QStringList captions{QStringLiteral("--.- Hz"),
                       QStringLiteral("0.00 Hz"),
                       QStringLiteral("22050.00 Hz"),
                       QStringLiteral("1722,66 Hz"),
                       QStringLiteral("-12.5 Hz"),
                       QStringLiteral("+7 Hz"),
                       QStringLiteral("123456789.01 Hz"),  // wider than the label
                       QStringLiteral("fi fl Hz"),         // others: QLabel paints them
                       QString::fromUtf8("\u0661\u0662\u066B\u0663 Hz")};
  const QString characters = QStringLiteral("0123456789.,+- Hz");
  for (const QChar a : characters)
    for (const QChar b : characters)
      captions << QStringLiteral("1") + a + b + QStringLiteral("7 Hz");
  struct SetUp {
    QSize size;
    Qt::Alignment alignment;
    bool enabled;
  };
  const SetUp setUps[] = {{{77, 13}, Qt::AlignCenter, true},
                          {{120, 21}, Qt::AlignCenter, true},
                          {{77, 13}, Qt::AlignLeft | Qt::AlignVCenter, true},
                          {{77, 13}, Qt::AlignCenter, false}};
  for (const QFont& font : fonts) {
    for (const SetUp& setUp : setUps) {
      PacedLabel paced(QString{});
      QLabel plain;
      for (QLabel* label : {static_cast<QLabel*>(&paced), &plain}) {
        label->setFont(font);
        label->resize(setUp.size);
        label->setAlignment(setUp.alignment);
        label->setEnabled(setUp.enabled);
        label->setAutoFillBackground(true);
        QPalette aquaOnBlack = label->palette();
        aquaOnBlack.setColor(QPalette::Window, Qt::black);
        aquaOnBlack.setColor(QPalette::WindowText, Qt::cyan);
        label->setPalette(aquaOnBlack);
      }
      for (const QString& caption : captions) {
        paced.SetCaption(caption);
        plain.setText(caption);
        QImage expected(setUp.size, QImage::Format_RGB32), actual(setUp.size, QImage::Format_RGB32);
        plain.render(&expected);
        paced.render(&actual);
        EXPECT_EQ(actual, expected)
            << caption.toStdString() << " in " << font.family().toStdString() << " "
            << setUp.size.width() << "x" << setUp.size.height();
      }
    }
  }
}

}  // namespace
}  // namespace vx::ui
