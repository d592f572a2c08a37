/*
 * Drives a painted waterfall through its companions: the hit point's colour and text under the
 * pointer, printing with the picture held, and the properties dialog opened from an axis, a colour
 * channel or the item pages. It also covers stored level colours and a raw memory buffer on the
 * input pin. Modal dialogs block the call that opens them, so WhenModal polls from a timer for the
 * active modal widget, runs its check on it and closes it. The test then reads the state the
 * dialog left behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "WaterfallTesting.h"
#include "dataflow/SLMemoryBuffer.h"
#include "dataflow/SLOWSourcePins.h"
#include "platform/runtime/Persistent.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {
namespace {

using chart::TPoint;

// Runs `check` on the modal dialog once it is shown, then closes it. A dialog
// that never shows up fails the test instead of hanging it.
class WhenModal {
 public:
  // A 10 ms timer gives the dialog 500 ticks, about five seconds, to appear; the ticks fire inside
  // the nested event loop of the call that opened the dialog.
  explicit WhenModal(std::function<void(QDialog&)> check) : check_(std::move(check)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr && ++tries_ < 500) return;
      timer_.stop();
      // Out of tries with no dialog: seen stays false, and the test's own check on seen reports
      // it.
      if (dialog == nullptr) return;
      seen = true;
      check_(*dialog);
      // A check that already accepted or rejected the dialog keeps that outcome; only a dialog
      // left open is rejected here.
      if (dialog->isVisible()) dialog->reject();
    });
    timer_.start(10);
  }
  bool seen = false;

 private:
  std::function<void(QDialog&)> check_;
  QTimer timer_;
  int tries_ = 0;
};

class Companions : public testing::Test, protected testing_waterfall::WaterfallFixture {
 protected:
  // Lines whose value j is 100 × j, so that the levels 0 … 1000 tell them apart.
  void FeedLevels(int count) {
    const std::vector<double> values = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    // Each call adds one line of the 11 values, so FeedLevels(20) fills a 20-sample axis and the
    // top level is 1000.
    for (int k = 0; k < count; ++k) waterfall->Data().AddData(values.data(), 11);
  }
};

TEST_F(Companions, TheHitPointIsDrawnInTheLevelColourOfTheValueUnderThePointer) {
  waterfall->XAxis().SetSamples(20);
  FeedLevels(20);
  Paint();
  chart::TSLMouseHitPoint& hitPoint = waterfall->Highlighting().MouseHitPoint();
  hitPoint.SetEnabled(true);
  hitPoint.SetUseChannelColor(true);
  const chart::TRect view = View();
  // Horizontally centred and a quarter of the view's height below its top.
  const TPoint p{(view.Left + view.Right) / 2, view.Top + view.Height() / 4};
  Move(p);
  ASSERT_TRUE(waterfall->DataView().IsHighlighted());
  const double value = waterfall->DataView().CurrentMouseValue();
  EXPECT_GE(value, 600);
  // With h half the hit point's size, (p.X − h, p.Y − h) is the hit point's top-left corner, where
  // its outline shows; the centre shows the filling.
  const int h = hitPoint.Size() / 2;
  // 1000 is the top level fed by FeedLevels, so the outline takes the colour the level scale gives
  // the value under the pointer.
  const chart::TColor expected = waterfall->Levels().ValueToColor(value, 1000);
  QImage picture = Paint();
  EXPECT_EQ(picture.pixel(p.X - h, p.Y - h), chart::ToQColor(expected).rgb());
  EXPECT_EQ(picture.pixel(p.X, p.Y), chart::ToQColor(waterfall->Color()).rgb());  // the filling

  hitPoint.SetUseChannelColor(false);
  picture = Paint();
  // Without the channel colour the outline is drawn white.
  EXPECT_EQ(picture.pixel(p.X - h, p.Y - h), qRgb(255, 255, 255));
  hitPoint.SetEnabled(false);
  // After disabling, HighlightingChanged is called so the next paint leaves the hit point out and
  // the corner shows the picture again.
  waterfall->HighlightingChanged();
  picture = Paint();
  EXPECT_NE(picture.pixel(p.X - h, p.Y - h), qRgb(255, 255, 255));
}

TEST_F(Companions, TheHitPointTextFollowsItsPattern) {
  waterfall->XAxis().SetSamples(20);
  FeedLevels(20);
  Paint();
  waterfall->Highlighting().MouseHitPoint().SetEnabled(true);
  Move(Centre());
  const std::string level =
      waterfall->Levels().GetTickText(waterfall->DataView().CurrentMouseValue());
  const std::string text = waterfall->GetHitPointText();
  EXPECT_EQ(text.substr(text.size() - level.size()), level);
  // The default pattern yields two colons ahead of the level text.
  EXPECT_EQ(std::count(text.begin(), text.end(), ':'), 2);
  waterfall->Highlighting().MouseHitPoint().SetPointLabelText("%z%%");
  // In the pattern, %z is replaced by the level text and %% by a single percent sign.
  EXPECT_EQ(waterfall->GetHitPointText(), level + "%");
}

// A waterfall that records whether it was held while it drew for printing.
class PrintingWaterfall : public TSLWaterfall {
 public:
  using TSLWaterfall::TSLWaterfall;
  std::vector<bool> heldWhilePrinting;
  bool fail = false;

 protected:
  // Records Hold() only on the printing paint, and before the optional throw, so a failing print
  // still shows whether the picture was held.
  void PaintOverlay(const QRegion& region, bool printing) override {
    if (printing) {
      heldWhilePrinting.push_back(Hold());
      if (fail) throw std::runtime_error("out of paper");
    }
    TSLWaterfall::PaintOverlay(region, printing);
  }
};

TEST(WaterfallPrint, PrintingHoldsThePictureAndGivesHoldBackAlsoWhenItRaises) {
  test::EnsureQtApplication();
  const runtime::ComponentPtr<PrintingWaterfall> waterfall{
      runtime::NewComponent<PrintingWaterfall>(nullptr)};
  waterfall->Widget()->resize(320, 240);
  const double values[] = {1, 2, 3};
  waterfall->Data().AddData(values, 3);
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("waterfall.pdf"));

  waterfall->Print(printer);
  // Exactly one printing paint happened, and the picture was held during it.
  EXPECT_EQ(waterfall->heldWhilePrinting, std::vector<bool>{true});
  EXPECT_FALSE(waterfall->Hold());
  QFile file(dir.filePath("waterfall.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF output starts with the bytes %PDF.
  EXPECT_TRUE(file.read(4) == "%PDF");

  waterfall->fail = true;
  EXPECT_THROW(waterfall->Print(printer), std::runtime_error);
  // Hold is given back also when painting raised.
  EXPECT_FALSE(waterfall->Hold());

  waterfall->SetHold(true);
  EXPECT_THROW(waterfall->Print(printer), std::runtime_error);
  // Print restores the hold state it found: a picture held before printing stays held after a
  // failing print.
  EXPECT_TRUE(waterfall->Hold());

  waterfall->SetHold(false);
  printer.setOutputFileName("/nonexistent-folder/waterfall.pdf");
  // An unwritable output path raises EPrintError instead of the overlay's error, and hold is still
  // released.
  EXPECT_THROW(waterfall->Print(printer), chart::EPrintError);
  EXPECT_FALSE(waterfall->Hold());
}

TEST_F(Companions, EditingAnAxisOpensTheAxesPageAndAChangeReachesTheAxis) {
  Paint();
  Move(Centre());
  WhenModal modal([this](QDialog& dialog) {
    EXPECT_FALSE(waterfall->ToolBar().Shown());  // hidden while the dialog lives
    // EditAxis(1) opens page 6 with entry 1 picked in the axis chooser.
    EXPECT_EQ(dialog.findChild<QTabWidget*>("pages")->currentIndex(), 6);
    EXPECT_EQ(dialog.findChild<QComboBox*>("axis")->currentIndex(), 1);
    // Its right edge 20 pixels inside the waterfall's, its top 20 pixels below.
    QWidget* widget = waterfall->Widget();
    EXPECT_EQ(dialog.x() + dialog.width(),
              widget->mapToGlobal(QPoint(widget->width() - 20, 0)).x());
    EXPECT_EQ(dialog.y(), widget->mapToGlobal(QPoint(0, 20)).y());
    dialog.findChild<QLineEdit*>("yAxisLabelText")->setText("Bins");
    dialog.accept();
  });
  waterfall->EditAxis(1);
  EXPECT_TRUE(modal.seen);
  // The accepted text reaches both readers of the axis label.
  EXPECT_EQ(waterfall->YAxis().AxisLabelText(), "Bins");
  EXPECT_EQ(waterfall->YAxis().GetAxisLabelText(), "Bins");
}

TEST_F(Companions, AClickOnAnAxisCaptionEditsThatAxis) {
  Paint();
  const chart::TRect axis = waterfall->XAxis().DrawRect();
  // Three pixels above the bottom of the x axis rectangle, where its caption lies.
  const TPoint caption{(axis.Left + axis.Right) / 2, axis.Bottom - 3};
  WhenModal modal([](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QTabWidget*>("pages")->currentIndex(), 6);
    EXPECT_EQ(dialog.findChild<QComboBox*>("axis")->currentIndex(), 0);
  });
  Press(caption);
  // A release two pixels from the press still counts as a click, and the x axis caption picks
  // entry 0 in the chooser.
  Release({caption.X + 2, caption.Y});
  EXPECT_TRUE(modal.seen);
}

TEST_F(Companions, AColourChannelClickOpensTheLevelColourAndAChangeReachesTheLevels) {
  TSLLevelDisplayColors& colours = waterfall->Levels().Colors();
  colours.Add();
  colours.Add();
  colours.Add();
  WhenModal modal([](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QTabWidget*>("pages")->currentIndex(), 7);
    auto* list = dialog.findChild<QListWidget*>("levelColors");
    EXPECT_EQ(list->currentRow(), 1);
    // The edit field mirrors the selected row, and the row text "$0000FF" is what reaches the stop
    // on accept.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("levelColor")->text(), list->item(1)->text());
    list->item(1)->setText("$0000FF");
    dialog.accept();
  });
  waterfall->DoColorChannelClick(1);
  EXPECT_TRUE(modal.seen);
  ASSERT_EQ(colours.Count(), 3);
  EXPECT_EQ(colours[1].Color(), 0x0000FF);
}

TEST_F(Companions, TheItemPagesAddAndDeleteItemsAtOnce) {
  waterfall->Cursors().Add();
  waterfall->Cursors().Add();
  WhenModal modal([](QDialog& dialog) {
    auto click = [&](const char* name) { dialog.findChild<QPushButton*>(name)->click(); };
    click("markerGroupsAdd");
    click("markerGroupsAdd");
    dialog.findChild<QListWidget*>("cursors")->setCurrentRow(0);
    click("cursorsDelete");
    click("labelsAdd");
    EXPECT_EQ(dialog.findChild<QListWidget*>("markerGroups")->count(), 2);
    dialog.reject();
  });
  // The item pages act on the collections at once, so even after the dialog is rejected there are
  // two groups, one cursor and one label.
  waterfall->ShowPropertiesDialog(3, 0);
  EXPECT_TRUE(modal.seen);
  ASSERT_EQ(waterfall->MarkerGroups().Count(), 2);
  EXPECT_EQ(waterfall->MarkerGroups()[1].PenColor(), 0xC0C0C0);  // picked as any new group's
  EXPECT_EQ(waterfall->Cursors().Count(), 1);
  EXPECT_EQ(waterfall->Labels().Count(), 1);
}

TEST_F(Companions, ACancelledDialogChangesNothing) {
  WhenModal modal([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("title")->setText("Spectrogram");
    dialog.reject();
  });
  waterfall->ShowPropertiesDialog(0, 0);
  EXPECT_TRUE(modal.seen);
  // Rejecting throws away the title typed into the dialog.
  EXPECT_EQ(waterfall->Title().Text(), "Waterfall");
}

TEST_F(Companions, AStoredDescriptionSetsTheLevelColourStops) {
  runtime::SetPublished(*waterfall, "Levels.Colors.Count", "2");
  runtime::SetPublished(*waterfall, "Levels.Colors.Items[0].Color", "255");       // red
  runtime::SetPublished(*waterfall, "Levels.Colors.Items[1].Color", "16711680");  // blue
  ASSERT_EQ(waterfall->Levels().Colors().Count(), 2);
  // Stored colours and pixels order the channels oppositely: stored 255 becomes pixel 0xFF0000 and
  // stored 16711680 becomes pixel 0x0000FF. Value 0 of 1 takes the first stop, value 1 the last.
  EXPECT_EQ(waterfall->Levels().ValueToColorGBR(0, 1), 0xFF0000);  // red as a pixel
  EXPECT_EQ(waterfall->Levels().ValueToColorGBR(1, 1), 0x0000FF);
}

TEST_F(Companions, AnyMemoryBufferOnTheInputIsTakenAsALineOfDoubles) {
  const runtime::ComponentPtr<runtime::TLockComponent> producer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  const PinPtr<TSLOWRealSourcePin> pin =
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
  pin->Connect(waterfall->InputPin());
  const double values[] = {4.5, -2};
  // 16 bytes hold the two doubles, which the waterfall reads back as a line of 2 values.
  const IPtr<TSLMemoryBuffer> bytes = Make<TSLMemoryBuffer>(16u);
  std::memcpy(bytes->ByteWrite(), values, sizeof values);
  pin->SubmitBuffer(bytes);
  // The paint brings the submitted line into the lines GetData returns.
  Paint();
  const auto lines = waterfall->GetData();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->GetSize(), 2u);
  EXPECT_EQ(lines[0]->GetItem(0), 4.5);
  EXPECT_EQ(lines[0]->GetItem(1), -2);
}

}  // namespace
}  // namespace vx
