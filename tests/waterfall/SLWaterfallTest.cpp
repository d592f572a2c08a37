#include "waterfall/SLWaterfall.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <limits>
#include <vector>

#include "StoreTesting.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealMatrixBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/chart/ChartColors.h"
#include "platform/rtl/Exceptions.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfallAxes.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {
namespace {

using testing_waterfall::Firsts;
using testing_waterfall::Line;
using testing_waterfall::Numbered;
using Lines = std::vector<double>;

class Waterfall : public testing::Test {
 protected:
  Waterfall() {
    waterfall->Widget()->resize(320, 240);
    waterfall->Levels().Axis().SetAutoscale(false);  // the level range 0 … 1000
  }

  // A sink takes one source: each feed links its pin before it sends.
  template <class Pin>
  Pin& Linked(const PinPtr<Pin>& pin) {
    pin->Connect(waterfall->InputPin());
    return *pin;
  }
  TSLOWRealSourcePin& Real() { return Linked(realPin); }
  TSLOWIntegerSourcePin& Integer() { return Linked(integerPin); }
  TSLOWRealMatrixSourcePin& Matrix() { return Linked(matrixPin); }

  // A paint of the widget: queued lines enter the history and are drawn.
  QImage Paint() { return waterfall->Widget()->grab().toImage(); }
  Lines History() { return Firsts(waterfall->GetDrawData()); }
  std::uint32_t Colour(double value, double span) {
    return static_cast<std::uint32_t>(waterfall->Levels().ValueToColorGBR(value, span));
  }

  // Made before the waterfall's widget.
  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<TSLWaterfall> waterfall{runtime::NewComponent<TSLWaterfall>(nullptr)};
  runtime::ComponentPtr<runtime::TLockComponent> producer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TSLOWRealSourcePin> realPin{
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr)};
  PinPtr<TSLOWIntegerSourcePin> integerPin{
      NewPin<TSLOWIntegerSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr)};
  PinPtr<TSLOWRealMatrixSourcePin> matrixPin{
      NewPin<TSLOWRealMatrixSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr)};
};

TEST_F(Waterfall, StartsSetTheRateAndWhetherTheLinesAreSpectra) {
  struct Case {
    IOWNotifyOperation start;
    double stored, rate, maxFrequency;
    bool spectrum;
    const char* unit;
  };
  const Case cases[] = {
      {Make<TOWStartOperation>(), 10000, 10000, 5.0, false, "Samples"},
      {Make<TOWStartSpectrumOperation>(44100), 44100, 44100, 22.05, true, "kHz"},
      {Make<TOWStartSampleRateOperation>(100), 100, 100, 50.0, false, "Samples"},
      {Make<TOWStartSpectrumOperation>(100), 100, 100, 50.0, true, "Hz"},
      {Make<TOWStartSpectrumOperation>(8000000), 8000000, 8000000, 4.0, true, "Mhz"},
      {Make<TOWStartSampleRateOperation>(0), 0, 10000, 5.0, false, "Samples"},
  };
  for (const Case& c : cases) {
    Real().Notify(c.start);
    EXPECT_EQ(waterfall->Data().SampleRate(), c.stored);
    EXPECT_EQ(waterfall->GetSampleRate(), c.rate);
    EXPECT_DOUBLE_EQ(waterfall->GetMaxFrequency(), c.maxFrequency);
    EXPECT_EQ(waterfall->GetFrequencyDomain(), c.spectrum);
    EXPECT_EQ(waterfall->YAxis().GetAxisLabelText(), c.unit);
  }
  waterfall->Data().SetSampleRate(0);
  EXPECT_EQ(waterfall->Data().SampleRate(), 0);
  EXPECT_EQ(waterfall->GetSampleRate(), 10000);
}

TEST_F(Waterfall, TakenFromItsOwnerTheWaterfallLeavesItsSource) {
  const runtime::ComponentPtr<runtime::TComponent> form{
      runtime::NewComponent<runtime::TComponent>(nullptr)};
  const runtime::ComponentPtr<runtime::TComponent> otherForm{
      runtime::NewComponent<runtime::TComponent>(nullptr)};
  TSLWaterfall* owned = runtime::NewComponent<TSLWaterfall>(form.get());
  realPin->Connect(owned->InputPin());
  owned->SetOwner(otherForm.get());  // still owned: the link stays
  EXPECT_TRUE(owned->InputPin().IsConnected());
  owned->SetOwner(nullptr);
  const runtime::ComponentPtr<TSLWaterfall> taken{owned};
  EXPECT_FALSE(owned->InputPin().IsConnected());
  EXPECT_EQ(realPin->SinkCount(), 0);
}

TEST_F(Waterfall, ARateThatIsNoPositiveNumberShowsFrequenciesForTheDefaultRate) {
  for (const double rate : {-44100.0, -0.0, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()}) {
    Real().Notify(Make<TOWStartSpectrumOperation>(rate));
    EXPECT_EQ(waterfall->GetSampleRate(), 10000) << rate;
    EXPECT_EQ(waterfall->GetMaxFrequency(), 5.0) << rate;
    EXPECT_EQ(waterfall->YAxis().GetAxisLabelText(), "kHz") << rate;
    EXPECT_EQ(waterfall->YAxis().Model().ScaleFull().Max, 5.0) << rate;
  }
}

TEST_F(Waterfall, AStartClearsTheLines) {
  Real().SubmitBuffer(Line({1, 2}));
  Paint();
  EXPECT_EQ(History(), (Lines{1}));
  Real().Notify(Make<TOWStartSpectrumOperation>(44100));
  EXPECT_TRUE(History().empty());
}

TEST_F(Waterfall, RealAndIntegerLinesAreQueuedAndEnterTheHistoryAtThePaint) {
  Real().SubmitBuffer(Line({1, 2, 3}));
  const std::int32_t ints[] = {4, 5, 6};
  Integer().SubmitBuffer(TSLIntegerBuffer::CreateData(ints, 3));
  EXPECT_TRUE(History().empty());  // queued only
  Paint();
  EXPECT_EQ(History(), (Lines{1, 4}));
  EXPECT_EQ(waterfall->GetDrawData()[1]->GetItem(2), 6.0);
  EXPECT_EQ(waterfall->YAxis().Samples(), 3);
}

TEST_F(Waterfall, AMatrixReplacesTheLinesThatExistAndAppendsTheOthers) {
  Real().SubmitBuffer(Numbered(1));
  Real().SubmitBuffer(Numbered(2));
  Paint();
  const double rows[] = {7, 7, 7, 8, 8, 8, 9, 9, 9};
  Matrix().SubmitBuffer(TSLRealMatrixBuffer::CreateData(rows, 3, 3));
  Paint();
  EXPECT_EQ(History(), (Lines{7, 8, 9}));
}

TEST_F(Waterfall, TheFirstPaintRendersTheLineAndFillsTheOtherColumnsWithTheBackground) {
  waterfall->XAxis().SetSamples(4096);
  std::vector<double> values(128);
  for (std::size_t j = 0; j < values.size(); ++j) values[j] = static_cast<double>(j) * 7;
  waterfall->SetColor(0x102030);
  Real().SubmitBuffer(TSLRealBuffer::CreateData(values.data(), 128));
  Paint();
  const TSLWaterfallPicture& picture = waterfall->DataView().Picture();
  ASSERT_TRUE(picture.HasBuffer());
  EXPECT_EQ(picture.Geometry().Width(), 4096);
  EXPECT_EQ(picture.Geometry().Height(), 128);
  EXPECT_EQ(picture.Stride(), 16384);
  for (std::int32_t j : {0, 1, 64, 127}) EXPECT_EQ(picture.PixelAt(0, j), Colour(j * 7, 1000));
  const std::uint32_t background = chart::ColorToPixel(0x102030);
  for (std::int32_t line : {1, 2, 4095}) EXPECT_EQ(picture.PixelAt(line, 5), background);
}

TEST_F(Waterfall, ANewLevelRangeRendersEveryLineAgain) {
  Real().SubmitBuffer(Line({0, 5, 10}));
  Paint();
  const TSLWaterfallPicture& picture = waterfall->DataView().Picture();
  EXPECT_EQ(picture.PixelAt(0, 1), Colour(5, 1000));
  waterfall->Levels().Axis().SetMax(10);
  Paint();
  EXPECT_EQ(picture.PixelAt(0, 1), Colour(5, 10));
  EXPECT_EQ(picture.PixelAt(0, 2), Colour(10, 10));
}

TEST_F(Waterfall, AFullHistoryScrollsByTheLinesThatLeftAndRendersTheNewOnes) {
  waterfall->XAxis().SetSamples(4);
  for (double n : {100, 200, 300, 400}) Real().SubmitBuffer(Numbered(n, 2));
  Paint();
  for (double n : {500, 600, 700}) Real().SubmitBuffer(Numbered(n, 2));
  Paint();
  const TSLWaterfallPicture& picture = waterfall->DataView().Picture();
  const double expected[] = {400, 500, 600, 700};
  for (std::int32_t line = 0; line < 4; ++line) {
    EXPECT_EQ(picture.PixelAt(line, 1), Colour(expected[line], 1000)) << line;
  }
}

TEST_F(Waterfall, WhileHeldLinesWaitAndReleasingTheHoldAppliesThem) {
  Real().SubmitBuffer(Numbered(1));
  Paint();
  waterfall->SetHold(true);
  for (double n = 2; n <= 11; ++n) Real().SubmitBuffer(Numbered(n));
  Paint();
  EXPECT_EQ(History(), (Lines{1}));
  waterfall->SetHold(false);
  EXPECT_EQ(History().size(), 11u);
}

TEST_F(Waterfall, ThePictureIsScaledIntoTheDataView) {
  waterfall->XAxis().SetSamples(2);
  Real().SubmitBuffer(Numbered(1000, 2));
  Real().SubmitBuffer(Numbered(1000, 2));
  const QImage image = Paint();
  const chart::TRect data = waterfall->DataView().DrawRect();
  ASSERT_FALSE(data.IsEmpty());
  const QRgb pixel = image.pixel(data.Left + data.Width() / 2, data.Top + data.Height() / 2);
  EXPECT_EQ(pixel & 0xFFFFFF, Colour(1000, 1000) & 0xFFFFFF);
}

TEST_F(Waterfall, DataFeedsConvertsAndReplacesLines) {
  const std::uint16_t words[] = {1, 2, 3};
  waterfall->Data().AddData(words, 3);
  const float singles[] = {0.5f, 1, 1};
  waterfall->Data().AddData(singles, 3);
  EXPECT_EQ(Firsts(waterfall->Data().GetData()), (Lines{1, 0.5}));
  EXPECT_EQ(waterfall->Data().GetData()[0]->GetItem(2), 3.0);

  const std::int64_t big[] = {9, 9, 9};
  waterfall->Data().SetData(1, big, 3);
  EXPECT_EQ(Firsts(waterfall->Data().GetDrawData()), (Lines{1, 9}));
  try {
    waterfall->Data().SetData(2, Numbered(0));
    FAIL() << "no range error";
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Index out of range = 2");
  }

  const double rows[] = {4, 4, 5, 5};
  const IPtr<TSLRealMatrixBuffer> matrix = TSLRealMatrixBuffer::CreateData(rows, 2, 2);
  waterfall->Data().SetData(*matrix);
  EXPECT_EQ(Firsts(waterfall->Data().GetData()), (Lines{4, 5}));
  waterfall->Data().Clear();
  EXPECT_TRUE(waterfall->Data().GetData().empty());
}

TEST_F(Waterfall, TheToolTipShowsTimeFrequencyAndTheLevelUnderThePoint) {
  Real().Notify(Make<TOWStartSpectrumOperation>(44100));
  Real().SubmitBuffer(Numbered(250, 4));
  Paint();
  const chart::TRect data = waterfall->DataView().DrawRect();
  const std::string text = waterfall->FormatToolTip({data.Left, data.Top}, "", "%X : %Y : %Z",
                                                    0, 11.025);
  EXPECT_EQ(waterfall->ToolTipZValue(), 250);
  EXPECT_EQ(text, "0 : 11.0 : 250");
}

TEST_F(Waterfall, TheLayoutAndTheDirectionOfTimeRebuildThePicture) {
  Real().SubmitBuffer(Line({1, 2}));
  Paint();
  waterfall->SetVertical(true);
  EXPECT_TRUE(waterfall->DataView().Picture().Geometry().Vertical());
  waterfall->XAxis().SetReversed(true);
  EXPECT_TRUE(waterfall->DataView().Picture().Geometry().Reversed());
  Paint();
  EXPECT_EQ(waterfall->DataView().Picture().PixelAt(0, 1), Colour(2, 1000));
}

TEST_F(Waterfall, APaintThatMakesTheBufferRendersEveryLineOnce) {
  for (double n : {1, 2, 3}) Real().SubmitBuffer(Numbered(n));
  Paint();
  const TSLWaterfallPicture& picture = waterfall->DataView().Picture();
  EXPECT_EQ(picture.RenderedLines(), 3);
  waterfall->XAxis().SetSamples(100);  // a new geometry: the next paint makes the buffer again
  Paint();
  EXPECT_EQ(picture.RenderedLines(), 6);
  Real().SubmitBuffer(Numbered(4));
  Paint();
  EXPECT_EQ(picture.RenderedLines(), 7);  // only the new line
}

TEST_F(Waterfall, ANegativeDepthKeepsOneLineThatIsShownWithItsTicks) {
  waterfall->XAxis().SetSamples(-3);
  EXPECT_EQ(waterfall->XAxis().Samples(), 1);
  Real().SubmitBuffer(Numbered(1000, 2));
  Real().SubmitBuffer(Numbered(1000, 2));
  Paint();
  EXPECT_EQ(waterfall->GetLineCount(), 1);
  const TSLWaterfallPicture& picture = waterfall->DataView().Picture();
  ASSERT_TRUE(picture.HasBuffer());
  EXPECT_EQ(picture.Geometry().Samples(), 1);
  EXPECT_EQ(picture.PixelAt(0, 1), Colour(1000, 1000));
  EXPECT_EQ(waterfall->XAxis().Model().ScaleFull().Max, 0);  // one tick, at line 0
}

// Tick marks of the axes at both ends of a zoom. A tick mark runs 4 pixels
// outwards from the axis line; the test looks 2 pixels out, where only tick
// marks are drawn, within 3 pixels of each end of the data view. (A zoom
// whose ticks are placed from the wrong end shows none there, or none at all.)
class ZoomedTicks : public Waterfall {
 protected:
  static constexpr int kReach = 3;

  // The pixels along `axis`'s tick marks, from the start of the data view to its end.
  std::vector<bool> TickPixels(const QImage& image, TSLWaterfallAxis& axis) {
    const chart::TRect own = axis.DrawRect();
    const chart::TRect data = waterfall->DataView().DrawRect();
    const chart::TSLViewAlign side = *axis.LayoutAlign();
    const int direction =
        side == chart::TSLViewAlign::vaBottom || side == chart::TSLViewAlign::vaRight ? 1 : -1;
    const bool vertical = axis.IsVertical();
    const int base = vertical ? (direction > 0 ? own.Left : own.Right - 1)
                              : (direction > 0 ? own.Top : own.Bottom - 1);
    const int across = base + 2 * direction;
    const int start = vertical ? data.Top : data.Left;
    const int end = vertical ? data.Bottom : data.Right;
    std::vector<bool> marks;
    for (int p = start; p <= end; ++p) {
      const QPoint at = vertical ? QPoint(across, p) : QPoint(p, across);
      marks.push_back(image.valid(at) && (image.pixel(at) & 0xFFFFFF) == 0xFFFFFF);
    }
    return marks;
  }

  static bool MarkWithin(const std::vector<bool>& marks, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i <= to && i < marks.size(); ++i) {
      if (marks[i]) return true;
    }
    return false;
  }
};

TEST_F(ZoomedTicks, BothAxesShowTicksAtBothEndsOfAZoomInEveryLayout) {
  waterfall->Widget()->resize(400, 300);
  Real().SubmitBuffer(Numbered(500, 128));
  for (const bool vertical : {false, true}) {
    for (const bool reversed : {false, true}) {
      waterfall->SetVertical(vertical);
      waterfall->XAxis().SetReversed(reversed);
      // Ticks fall on the lines 100 … 260 (time) and the values 20 … 100; the
      // time zoom reaches one line beyond them, so that its end ticks lie
      // inside the picture also where the data view reaches the widget's bottom.
      waterfall->ZoomTo(99, 261, 20, 100);
      const QImage image = Paint();
      for (TSLWaterfallAxis* axis : {static_cast<TSLWaterfallAxis*>(&waterfall->XAxis()),
                                     static_cast<TSLWaterfallAxis*>(&waterfall->YAxis())}) {
        const std::vector<bool> marks = TickPixels(image, *axis);
        ASSERT_GT(marks.size(), 2u * kReach);
        EXPECT_TRUE(MarkWithin(marks, 0, kReach))
            << "vertical " << vertical << " reversed " << reversed << " axis "
            << axis->GetAxisLabelText() << " at the start";
        EXPECT_TRUE(MarkWithin(marks, marks.size() - 1 - kReach, marks.size() - 1))
            << "vertical " << vertical << " reversed " << reversed << " axis "
            << axis->GetAxisLabelText() << " at the end";
      }
    }
  }
}

TEST_F(Waterfall, InVerticalLayoutTheLowestLevelLabelIsWhole) {
  waterfall->Widget()->resize(400, 300);
  waterfall->SetVertical(true);
  const QImage image = Paint();
  // The labels' column beside the bar's tick marks; the data view, and with it
  // the bar and its lowest tick, reaches the bottom row.
  const chart::TRect own = waterfall->Levels().DrawRect();
  ASSERT_EQ(waterfall->DataView().DrawRect().Bottom, image.height());
  auto labelInRow = [&](int y) {
    for (int x = own.Left + waterfall->Levels().BarWidth() + 8; x < own.Right; ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) return true;
    }
    return false;
  };
  EXPECT_FALSE(labelInRow(image.height() - 1));
  bool shown = false;
  for (int y = image.height() - 20; y < image.height(); ++y) shown = shown || labelInRow(y);
  EXPECT_TRUE(shown) << "the lowest label is drawn";
}

// What the widget shows as its paints go: the widget is shown and Qt's paint
// events, with the regions Qt gathered from the display's requests, paint a
// screen of the test's own, clipped to the region as the widget would be.
// Paints of the data view alone, when only lines arrived, keep what was
// painted around it; whatever else changed repaints it. Either way the screen
// shows what a full paint shows.
class ShownWaterfall : public Waterfall, public QObject {
 protected:
  ShownWaterfall() {
    waterfall->XAxis().SetSamples(16);
    waterfall->Widget()->installEventFilter(this);
    waterfall->Widget()->show();
    screen = QImage(waterfall->Widget()->size(), QImage::Format_RGB32);
    screen.fill(Qt::magenta);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const QRegion region = static_cast<QPaintEvent*>(event)->region();
    regions.push_back(region);
    QPainter painter(&screen);
    painter.setClipRegion(region);
    waterfall->PaintWindow(painter, region);
    return true;
  }

  // The refresh tick and the paints it asks for.
  void Refresh() {
    waterfall->RefreshView();
    QCoreApplication::processEvents();
  }

  // A full paint now, on an image of its own; the screen follows it.
  QImage FullPaint() {
    QImage image(screen.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    waterfall->Invalidate();
    waterfall->PaintWindow(painter, QRegion(image.rect()));
    QCoreApplication::processEvents();  // the request just made
    return image;
  }

  QRegion DataRegion() { return QRegion(waterfall->DataView().DrawRect().ToQRect()); }

  QImage screen;
  std::vector<QRegion> regions;
};

TEST_F(ShownWaterfall, NewLinesRepaintTheDataViewAloneAndTheScreenShowsAFullPaint) {
  Real().SubmitBuffer(Numbered(100, 8));
  Refresh();
  FullPaint();  // the first line set the count of values: everything again
  for (double n : {900, 500, 700}) {
    Real().SubmitBuffer(Numbered(n, 8));
    regions.clear();
    Refresh();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], DataRegion()) << n;
    const QImage shown = screen;
    EXPECT_EQ(shown, FullPaint()) << n;
  }
  waterfall->Levels().Axis().SetMax(600);  // the level scale changes around the picture
  regions.clear();
  Refresh();
  ASSERT_FALSE(regions.empty());
  EXPECT_EQ(regions.back(), QRegion(waterfall->Widget()->rect()));
  const QImage shown = screen;
  EXPECT_EQ(shown, FullPaint());
}

TEST_F(ShownWaterfall, WithThePointerOverThePictureTheLevelScaleFollowsTheLines) {
  // Line 0 holds the extremes, so that no later line moves them; the pointer
  // rests on the place of line 15, not there yet.
  waterfall->XAxis().SetSamples(17);
  Real().SubmitBuffer(Line({0, 1000, 500, 500, 500, 500, 500, 500}));
  for (int i = 1; i < 15; ++i) Real().SubmitBuffer(Numbered(300, 8));
  Refresh();
  FullPaint();
  const chart::TRect data = waterfall->DataView().DrawRect();
  waterfall->MouseMove(Qt::NoModifier, data.Left + data.Width() * 15 / 16, data.Top + 2);
  FullPaint();
  // Line 15 arrives under the pointer: the value it marks changes while the
  // picture is drawn, and shows from the paint of the next line on, as with
  // full paints.
  Real().SubmitBuffer(Numbered(700, 8));
  Refresh();
  EXPECT_EQ(waterfall->Levels().CurrentLevelValue(), 700);
  Real().SubmitBuffer(Numbered(300, 8));
  Refresh();
  const QImage shown = screen;
  EXPECT_EQ(shown, FullPaint());
}

// The level range follows the extremes of the lines shown (Autoscale): lines
// that move them, arriving from the delivering side, are drawn by one paint
// per refresh tick, which shows the level scale with the new range too.
TEST_F(ShownWaterfall, ARefreshPaintsOnceWhileTheExtremesMoveAndTheLevelScaleShowsThem) {
  waterfall->XAxis().SetSamples(4);
  waterfall->Levels().Axis().SetAutoscale(true);
  Real().SubmitBuffer(Line({100, 200, 300}));
  Refresh();
  FullPaint();  // the first line set the count of values: everything again
  struct Step {
    const char* what;
    std::vector<Lines> lines;
    double min, max;
  };
  const std::vector<Step> steps = {
      {"a higher maximum", {{150, 900, 300}}, 100, 900},
      {"a lower minimum", {{50, 200, 300}}, 50, 900},
      {"both, while the first line leaves", {{20, 200, 300}, {150, 950, 300}}, 20, 950},
      {"a line with neither extreme leaves", {{150, 200, 300}}, 20, 950},
      {"the line with the minimum leaves", {{150, 200, 300}, {160, 200, 400}}, 150, 950},
      {"the line with the maximum leaves", {{160, 200, 300}}, 150, 400},
  };
  for (const Step& step : steps) {
    for (const Lines& values : step.lines) {
      Real().SubmitBuffer(TSLRealBuffer::CreateData(values.data(), 3));
    }
    regions.clear();
    Refresh();
    EXPECT_EQ(regions.size(), 1u) << step.what;
    EXPECT_EQ(waterfall->GetLevelMin(), step.min) << step.what;
    EXPECT_EQ(waterfall->GetLevelMax(), step.max) << step.what;
    // The level scale on the screen shows that range, as a full paint draws it.
    const QImage shown = screen;
    EXPECT_EQ(shown, FullPaint()) << step.what;
  }
  // Without new lines a refresh paints nothing.
  regions.clear();
  Refresh();
  EXPECT_EQ(regions.size(), 0u);
}

TEST_F(ShownWaterfall, WhileHeldArrivingLinesCostNoPaintAndTheReleaseShowsThem) {
  Real().SubmitBuffer(Numbered(100, 8));
  Refresh();
  waterfall->SetHold(true);
  Refresh();
  for (double n : {900, 500, 700}) {
    Real().SubmitBuffer(Numbered(n, 8));
    regions.clear();
    Refresh();
    EXPECT_TRUE(regions.empty()) << n;
  }
  EXPECT_EQ(History(), (Lines{100}));
  regions.clear();
  waterfall->SetHold(false);
  Refresh();
  EXPECT_EQ(regions.size(), 1u);
  EXPECT_EQ(History(), (Lines{100, 900, 500, 700}));
  const QImage shown = screen;
  EXPECT_EQ(shown, FullPaint());
}

}  // namespace
}  // namespace vx
