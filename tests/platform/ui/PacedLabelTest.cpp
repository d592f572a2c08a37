#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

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

}  // namespace
}  // namespace vx::ui
