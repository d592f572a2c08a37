// The waterfall's properties dialog, box by box: each box shows its own
// setting when the dialog opens and sets that setting alone when it is
// accepted; colours are written $BBGGRR and every colour from $000000 to
// $FFFFFF is taken, while a text that is none keeps the colour as it was.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "WaterfallTesting.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"
#include "waterfall/SLWaterfallPropertiesForm.h"

namespace vx {
namespace {

using Form = TSLWaterfallPropertiesForm;

// Each test reaches the waterfall under test through the fixture's waterfall member. It builds a
// TSLWaterfallPropertiesForm on that waterfall and finds the dialog's widgets by object name.
class WaterfallPropertiesForm : public testing::Test,
                                protected testing_waterfall::WaterfallFixture {
 protected:
  // Looks up a child widget of type Box by its object name. A missing box throws with the name in
  // the message instead of returning null, so a renamed box fails the test legibly rather than
  // crashing on a null dereference.
  template <class Box>
  static Box& Find(Form& form, const char* name) {
    Box* box = form.findChild<Box*>(QLatin1String(name));
    if (box == nullptr) throw std::runtime_error(std::string("no box ") + name);
    return *box;
  }
  // The levels page's own Add and Delete buttons (the item pages' are named).
  static QPushButton& LevelsButton(Form& form, const QString& caption) {
    // The first button with an empty object name and the given caption wins. The name test skips
    // the item pages' Add and Delete buttons, which carry the same captions.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
      if (button->objectName().isEmpty() && button->text() == caption) return *button;
    }
    throw std::runtime_error("no levels button");
  }
};

// A setting the dialog shows in a check box.
struct Flag {
  // Object name of the check box that shows this setting; get and set read and write the same
  // setting on the waterfall.
  const char* box;
  std::function<bool(TSLWaterfall&)> get;
  std::function<void(TSLWaterfall&, bool)> set;
};

// Nine settings, each a different one, so the one-box-at-a-time test can tell any two of them
// apart.
std::vector<Flag> Flags() {
  return {
      {"holdOnZoom", [](TSLWaterfall& w) { return w.Zooming().HoldOnZoom(); },
       [](TSLWaterfall& w, bool v) { w.Zooming().SetHoldOnZoom(v); }},
      {"holdOnPan", [](TSLWaterfall& w) { return w.Zooming().HoldOnPan(); },
       [](TSLWaterfall& w, bool v) { w.Zooming().SetHoldOnPan(v); }},
      {"mouseZoom", [](TSLWaterfall& w) { return w.Zooming().MouseZoom(); },
       [](TSLWaterfall& w, bool v) { w.Zooming().SetMouseZoom(v); }},
      {"vertical", [](TSLWaterfall& w) { return w.Vertical(); },
       [](TSLWaterfall& w, bool v) { w.SetVertical(v); }},
      {"xAxisLabelVisible", [](TSLWaterfall& w) { return w.XAxis().AxisLabelVisible(); },
       [](TSLWaterfall& w, bool v) { w.XAxis().SetAxisLabelVisible(v); }},
      {"yAxisLabelVisible", [](TSLWaterfall& w) { return w.YAxis().AxisLabelVisible(); },
       [](TSLWaterfall& w, bool v) { w.YAxis().SetAxisLabelVisible(v); }},
      {"reversed", [](TSLWaterfall& w) { return w.XAxis().Reversed(); },
       [](TSLWaterfall& w, bool v) { w.XAxis().SetReversed(v); }},
      {"autoscale", [](TSLWaterfall& w) { return w.Levels().Axis().Autoscale(); },
       [](TSLWaterfall& w, bool v) { w.Levels().Axis().SetAutoscale(v); }},
      {"grayScale", [](TSLWaterfall& w) { return w.Levels().GrayScale(); },
       [](TSLWaterfall& w, bool v) { w.Levels().SetGrayScale(v); }},
  };
}

// For each box in turn: with its setting alone on, the dialog shows that box
// alone checked; moving the check to the next box and accepting turns that
// next setting alone on. A box read from or written to another's setting
// shows up whichever two settings it mixes.
TEST_F(WaterfallPropertiesForm, EachCheckBoxShowsAndSetsItsOwnSettingAlone) {
  const std::vector<Flag> flags = Flags();
  const std::size_t n = flags.size();
  // next wraps round, so the last box hands its check to the first: with nine flags, on = 8 gives
  // next = 0.
  for (std::size_t on = 0; on < n; ++on) {
    const std::size_t next = (on + 1) % n;
    SCOPED_TRACE(std::string(flags[on].box) + " then " + flags[next].box);
    // Settings are put in place before the form is built because the dialog reads them when it
    // opens; only the flag at on ends up true.
    for (std::size_t i = 0; i < n; ++i) flags[i].set(*waterfall, i == on);
    // The page argument picks the page shown; boxes on every page are still found, since Find
    // searches the whole dialog.
    Form form(*waterfall, Form::pgTitle, 0);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(Find<QCheckBox>(form, flags[i].box).isChecked(), i == on) << flags[i].box;
    }
    // Only two boxes change, so after accept exactly the setting at next must be true and the one
    // at on false.
    Find<QCheckBox>(form, flags[on].box).setChecked(false);
    Find<QCheckBox>(form, flags[next].box).setChecked(true);
    form.accept();
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(flags[i].get(*waterfall), i == next) << flags[i].box;
    }
  }
}

TEST_F(WaterfallPropertiesForm, EachValueBoxShowsAndSetsItsOwnSetting) {
  waterfall->Title().SetText("Spectrum");
  waterfall->SetColor(0x000010);
  waterfall->SetRefreshInterval(250);
  // nmPan is expected at combo index 1, and index 0 is read back as nmZoom, so the combo lists
  // zoom first.
  waterfall->SetNavigateMode(chart::TSLNavigateMode::nmPan);
  waterfall->XAxis().SetAxisLabelText("Lines");
  waterfall->YAxis().SetAxisLabelText("Bins");
  waterfall->XAxis().SetSamples(300);
  waterfall->Levels().Axis().SetMin(-20);
  waterfall->Levels().Axis().SetMax(700);
  {
    Form form(*waterfall, Form::pgTitle, 0);
    EXPECT_EQ(Find<QLineEdit>(form, "title").text(), "Spectrum");
    // 0x000010 is shown zero-padded to six hex digits after the dollar sign.
    EXPECT_EQ(Find<QLineEdit>(form, "color").text(), "$000010");
    EXPECT_EQ(Find<QSpinBox>(form, "refreshInterval").value(), 250);
    EXPECT_EQ(Find<QComboBox>(form, "navigateMode").currentIndex(), 1);
    EXPECT_EQ(Find<QLineEdit>(form, "xAxisLabelText").text(), "Lines");
    EXPECT_EQ(Find<QLineEdit>(form, "yAxisLabelText").text(), "Bins");
    EXPECT_EQ(Find<QSpinBox>(form, "samples").value(), 300);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "levelMin").value(), -20);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "levelMax").value(), 700);

    Find<QLineEdit>(form, "title").setText("Waterfall of noise");
    Find<QLineEdit>(form, "color").setText("$203040");
    Find<QSpinBox>(form, "refreshInterval").setValue(125);
    Find<QComboBox>(form, "navigateMode").setCurrentIndex(0);
    Find<QLineEdit>(form, "xAxisLabelText").setText("Time");
    Find<QLineEdit>(form, "yAxisLabelText").setText("Frequency");
    Find<QSpinBox>(form, "samples").setValue(77);
    Find<QDoubleSpinBox>(form, "levelMin").setValue(5.5);
    Find<QDoubleSpinBox>(form, "levelMax").setValue(321.25);
    form.accept();
  }
  EXPECT_EQ(waterfall->Title().Text(), "Waterfall of noise");
  EXPECT_EQ(waterfall->Color(), 0x203040);
  EXPECT_EQ(waterfall->RefreshInterval(), 125u);
  EXPECT_EQ(waterfall->NavigateMode(), chart::TSLNavigateMode::nmZoom);
  EXPECT_EQ(waterfall->XAxis().AxisLabelText(), "Time");
  EXPECT_EQ(waterfall->YAxis().AxisLabelText(), "Frequency");
  EXPECT_EQ(waterfall->XAxis().Samples(), 77);
  EXPECT_EQ(waterfall->Levels().Axis().Min(), 5.5);
  EXPECT_EQ(waterfall->Levels().Axis().Max(), 321.25);

  // The navigate box is also reached when the dialog opens on the zooming page, and accepting it
  // there sets the mode back to pan.
  Form form(*waterfall, Form::pgZooming, 0);
  Find<QComboBox>(form, "navigateMode").setCurrentIndex(1);
  form.accept();
  EXPECT_EQ(waterfall->NavigateMode(), chart::TSLNavigateMode::nmPan);
}

struct ColourText {
  const char* text;
  // Either the value the text must give, or kKept when the text must leave the colour unchanged.
  chart::TColor taken;  // kKept: the colour before stays
};
// -1 lies outside 0x000000 … 0xFFFFFF, so it cannot clash with any colour a text is expected to
// give.
constexpr chart::TColor kKept = -1;
// The dollar sign is optional, lower case and surrounding spaces are taken, while seven or eight
// digits, non-hex letters, an empty text and a minus sign all keep the colour.
const ColourText kColourTexts[] = {
    {"$000000", 0x000000}, {"$FFFFFF", 0xFFFFFF}, {"$0000FF", 0x0000FF},
    {"$00FF00", 0x00FF00}, {"$FF0000", 0xFF0000}, {"$123456", 0x123456},
    {"$abcdef", 0xABCDEF}, {"FFFFFE", 0xFFFFFE},  {" $0F0F0F ", 0x0F0F0F},
    {"$1000000", kKept},   {"$FFFFFFFF", kKept},  {"$GG0000", kKept},
    {"", kKept},           {"-1", kKept},
};

TEST_F(WaterfallPropertiesForm, TheBackgroundTakesEveryColourInRangeAndKeepsItsOwnOtherwise) {
  constexpr chart::TColor kBefore = 0x405060;
  for (const ColourText& c : kColourTexts) {
    SCOPED_TRACE(c.text);
    // Reset on every pass so a kept text is always compared against 0x405060, not the previous
    // pass's result.
    waterfall->SetColor(kBefore);
    Form form(*waterfall, Form::pgDisplay, 0);
    EXPECT_EQ(Find<QLineEdit>(form, "color").text(), "$405060");
    Find<QLineEdit>(form, "color").setText(c.text);
    form.accept();
    EXPECT_EQ(waterfall->Color(), c.taken == kKept ? kBefore : c.taken);
  }
}

TEST_F(WaterfallPropertiesForm, ColourStopsTakeEveryColourInRangeAndKeepTheirOwnOtherwise) {
  TSLLevelDisplayColors& stops = waterfall->Levels().Colors();
  constexpr chart::TColor kBefore = 0x0A0B0C;
  // One stop per table entry, so every text is tried on its own stop within a single dialog.
  stops.SetCount(static_cast<int>(std::size(kColourTexts)));
  for (int i = 0; i < stops.Count(); ++i) stops[i].SetColor(kBefore);
  {
    Form form(*waterfall, Form::pgLevels, 0);
    auto& list = Find<QListWidget>(form, "levelColors");
    ASSERT_EQ(list.count(), stops.Count());
    for (int i = 0; i < list.count(); ++i) {
      EXPECT_EQ(list.item(i)->text(), "$0A0B0C");
      // Row i gets text i, so after accept stop i is checked against kColourTexts[i].
      list.item(i)->setText(kColourTexts[i].text);
    }
    form.accept();
  }
  for (int i = 0; i < stops.Count(); ++i) {
    const ColourText& c = kColourTexts[i];
    EXPECT_EQ(stops[i].Color(), c.taken == kKept ? kBefore : c.taken) << c.text;
  }
}

// A system colour is shown by its index alone: accepted as shown, it stays
// the system colour; typed over, it takes the colour typed.
TEST_F(WaterfallPropertiesForm, ASystemColourLeftAsShownStaysWhatItIs) {
  TSLLevelDisplayColors& stops = waterfall->Levels().Colors();
  stops.SetCount(2);
  stops[0].SetColor(chart::clBtnFace);
  stops[1].SetColor(chart::clWindowText);
  waterfall->SetColor(chart::clBtnFace);
  {
    Form form(*waterfall, Form::pgLevels, 0);
    // The background system colour is shown as a plain-looking six-digit text, not as its RGB
    // value.
    EXPECT_EQ(Find<QLineEdit>(form, "color").text(), "$00000F");
    // Row 1 is written with the very text it was shown as, so the stop stays the system colour
    // instead of becoming that plain value.
    Find<QListWidget>(form, "levelColors").item(1)->setText("$000008");
    form.accept();
  }
  EXPECT_EQ(waterfall->Color(), chart::clBtnFace);
  EXPECT_EQ(stops[0].Color(), chart::clBtnFace);
  EXPECT_EQ(stops[1].Color(), chart::clWindowText);  // the text it was shown as
  Form form(*waterfall, Form::pgDisplay, 0);
  // A text that differs from the one shown turns the system colour into the plain colour typed.
  Find<QLineEdit>(form, "color").setText("$00000E");
  form.accept();
  EXPECT_EQ(waterfall->Color(), 0x00000E);
}

TEST_F(WaterfallPropertiesForm, TheColourStopListAddsBlackDeletesTheChosenAndEditsTheChosen) {
  TSLLevelDisplayColors& stops = waterfall->Levels().Colors();
  stops.SetCount(3);
  stops[0].SetColor(0x0000FF);
  stops[1].SetColor(0x00FF00);
  stops[2].SetColor(0xFF0000);
  {
    // The last argument picks the stop selected when the dialog opens, and the colour box shows
    // that stop.
    Form form(*waterfall, Form::pgLevels, 1);  // opens on the second stop
    auto& list = Find<QListWidget>(form, "levelColors");
    auto& colour = Find<QLineEdit>(form, "levelColor");
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(colour.text(), "$00FF00");
    // Deleting row 1 removes the green stop and leaves red ($0000FF) and blue ($FF0000).
    LevelsButton(form, "Delete").click();  // the green one goes
    ASSERT_EQ(list.count(), 2);
    list.setCurrentRow(1);
    EXPECT_EQ(colour.text(), "$FF0000");
    colour.setText("$00FFFF");
    // setText alone does not emit textEdited, so the signal is raised by hand to make the list
    // take the edited colour.
    colour.textEdited(colour.text());  // as typing does
    // An added stop takes the colour one added to the scale would: the first
    // candidate the listed stops use least (black, then blue).
    LevelsButton(form, "Add").click();
    // After the first Add the stops are red, yellow and black; black was used by none of the
    // listed stops, so it was picked.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(colour.text(), "$000000");
    LevelsButton(form, "Add").click();
    // Now black is used once and blue, the next candidate, by none, so the second stop added is
    // blue ($FF0000).
    EXPECT_EQ(colour.text(), "$FF0000");
    form.accept();
  }
  // Accept writes the list back whole: red, yellow, the added black and the added blue, replacing
  // the three stops set up here.
  ASSERT_EQ(stops.Count(), 4);
  EXPECT_EQ(stops[0].Color(), 0x0000FF);
  EXPECT_EQ(stops[1].Color(), 0x00FFFF);
  EXPECT_EQ(stops[2].Color(), 0x000000);
  EXPECT_EQ(stops[3].Color(), 0xFF0000);
}

TEST_F(WaterfallPropertiesForm, ARejectedDialogChangesNoSetting) {
  const std::vector<Flag> flags = Flags();
  std::vector<bool> before;
  for (const Flag& flag : flags) before.push_back(flag.get(*waterfall));
  {
    Form form(*waterfall, Form::pgTitle, 0);
    for (const Flag& flag : flags) {
      QCheckBox& box = Find<QCheckBox>(form, flag.box);
      // Every box is flipped, and the colour and sample count are changed, so a reject that wrote
      // anything would show up.
      box.setChecked(!box.isChecked());
    }
    Find<QLineEdit>(form, "color").setText("$FFFFFF");
    Find<QSpinBox>(form, "samples").setValue(33);
    form.reject();
  }
  for (std::size_t i = 0; i < flags.size(); ++i) {
    EXPECT_EQ(flags[i].get(*waterfall), before[i]) << flags[i].box;
  }
  // The waterfall's colour is unchanged from clBlack, not the white typed in the dialog.
  EXPECT_EQ(waterfall->Color(), chart::clBlack);
  // The sample count was not recorded beforehand, so the test only checks that the 33 typed in was
  // not taken.
  EXPECT_NE(waterfall->XAxis().Samples(), 33);
}

}  // namespace
}  // namespace vx
