#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>

#include "platform/ui/PacedLabel.h"
#include "support/EventLoopSpin.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

using testing_support::SpinEventLoopFor;
using testing_support::SpinEventLoopUntil;

// A shown label with its paints counted; `sincePaint` restarts after each.
class PacedLabelTest : public testing::Test, public QObject {
 protected:
  PacedLabelTest() {
    label_.installEventFilter(this);
    label_.show();
    EXPECT_TRUE(SpinEventLoopUntil([&] { return paints_ > 0; }));
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints_;
      sincePaint_.start();
    }
    return false;
  }

  static constexpr qint64 kInterval = PacedLabel::kShowInterval.count();
  PacedLabel label_{QStringLiteral("--.- Hz")};
  int paints_ = 0;
  QElapsedTimer sincePaint_;
};

TEST(PacedLabelHiddenTest, AHiddenLabelTakesEveryCaptionAtOnce) {
  PacedLabel label(QStringLiteral("--.- Hz"));
  for (const char* caption : {"440.00 Hz", "880.00 Hz", "1760.00 Hz"}) {
    label.SetCaption(QString::fromUtf8(caption));
    EXPECT_EQ(label.Caption(), caption);
    EXPECT_EQ(label.text(), caption);
  }
}

TEST_F(PacedLabelTest, ACaptionSetAnIntervalAfterThePaintGoesOnTheLabelAtOnce) {
  SpinEventLoopFor(2 * kInterval);
  ASSERT_GE(sincePaint_.elapsed(), kInterval);
  label_.SetCaption(QStringLiteral("440.00 Hz"));
  EXPECT_EQ(label_.text(), "440.00 Hz");
  // Further captions before that paint join it.
  label_.SetCaption(QStringLiteral("441.00 Hz"));
  EXPECT_EQ(label_.text(), "441.00 Hz");
  const int before = paints_;
  ASSERT_TRUE(SpinEventLoopUntil([&] { return paints_ > before; }));
}

TEST_F(PacedLabelTest, ABurstCostsOnePaintAndShowsItsLastCaption) {
  const int before = paints_;
  for (int i = 1; i <= 50; ++i) label_.SetCaption(QString::number(i) + QStringLiteral(".00 Hz"));
  EXPECT_EQ(label_.Caption(), "50.00 Hz");
  ASSERT_TRUE(SpinEventLoopUntil([&] { return label_.text() == "50.00 Hz" && paints_ > before; }));
  SpinEventLoopFor(3 * kInterval);
  EXPECT_EQ(paints_, before + 1);
}

TEST_F(PacedLabelTest, ACaptionSetSoonAfterAPaintWaitsForTheInterval) {
  label_.SetCaption(QStringLiteral("440.00 Hz"));
  const int before = paints_;
  ASSERT_TRUE(SpinEventLoopUntil([&] { return paints_ > before; }));
  label_.SetCaption(QStringLiteral("880.00 Hz"));
  // Unless this thread was held up for the whole interval, the caption waits.
  if (sincePaint_.elapsed() < kInterval) {
    EXPECT_EQ(label_.text(), "440.00 Hz");
  }
  EXPECT_TRUE(SpinEventLoopUntil([&] { return label_.text() == "880.00 Hz"; }));
}

}  // namespace
}  // namespace vx::ui
