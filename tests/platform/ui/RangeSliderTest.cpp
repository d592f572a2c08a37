#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include "platform/ui/RangeSlider.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

class RangeSliderTest : public testing::Test {
 protected:
  RangeSliderTest() {
    slider_.resize(212, 26);  // a track of 200 pixels
    slider_.SetRange(0, 1000);
    slider_.SetPositionRight(1000);
    slider_.SetOnChange(
        [this] { changes_.emplace_back(slider_.PositionLeft(), slider_.PositionRight()); });
  }

  void Mouse(QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF at(x, 10);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, slider_.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&slider_, &event);
  }
  void Drag(int from, int to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  RangeSlider slider_;
  std::vector<std::pair<int, int>> changes_;
};

TEST_F(RangeSliderTest, PositionsStayInsideTheRangeAndOnTheirOwnSide) {
  struct Case {
    bool left;
    int value, wantLeft, wantRight;
  };
  const Case cases[] = {
      {true, 300, 300, 1000},   {false, 200, 300, 300}, {true, 900, 300, 300},
      {false, 5000, 300, 1000}, {true, -7, 0, 1000},
  };
  for (const Case& c : cases) {
    c.left ? slider_.SetPositionLeft(c.value) : slider_.SetPositionRight(c.value);
    EXPECT_EQ(slider_.PositionLeft(), c.wantLeft) << c.value;
    EXPECT_EQ(slider_.PositionRight(), c.wantRight) << c.value;
  }
}

TEST_F(RangeSliderTest, OnChangeFollowsEveryMoveAndOnlyMoves) {
  slider_.SetPositionLeft(250);
  slider_.SetPositionLeft(250);
  slider_.SetPositionRight(2000);  // held at 1000: no move
  slider_.SetRange(0, 500);        // pulls the right position in
  EXPECT_EQ(changes_, (std::vector<std::pair<int, int>>{{250, 1000}, {250, 500}}));
}

TEST_F(RangeSliderTest, PixelsAndPositionsMapBothWays) {
  EXPECT_EQ(slider_.PositionToX(0), 6);
  EXPECT_EQ(slider_.PositionToX(1000), 206);
  EXPECT_EQ(slider_.PositionToX(500), 106);
  EXPECT_EQ(slider_.XToPosition(56), 250);
  EXPECT_EQ(slider_.XToPosition(-50), 0);
  EXPECT_EQ(slider_.XToPosition(400), 1000);
}

TEST_F(RangeSliderTest, DraggingMovesTheNearerThumb) {
  Drag(6, 56);     // the left thumb to 250
  Drag(206, 156);  // the right thumb to 750
  EXPECT_EQ(slider_.PositionLeft(), 250);
  EXPECT_EQ(slider_.PositionRight(), 750);
  Drag(140, 180);  // nearer the right thumb
  EXPECT_EQ(slider_.PositionRight(), 870);
  Drag(80, 0);  // nearer the left thumb, dragged past the end
  EXPECT_EQ(slider_.PositionLeft(), 0);
  Drag(200, 0);  // the right thumb stops at the left one
  EXPECT_EQ(slider_.PositionRight(), 0);
}

TEST_F(RangeSliderTest, ThumbsThatMetArePartedByTheThumbOnTheSideOfTheDrag) {
  // Both thumbs on one spot; a press anywhere on them, then a drag: the thumb
  // that can move that way takes it, the other stays.
  struct Case {
    int at;           // where both thumbs stand
    int pressOffset;  // pixels from their tip, within the thumb
    int to;           // where the drag ends
    int wantLeft, wantRight;
  };
  const Case cases[] = {
      {500, 0, 156, 500, 750},   {500, 0, 56, 250, 500},     {500, -5, 156, 500, 750},
      {500, 5, 56, 250, 500},    {0, 0, 106, 0, 500},        {0, 3, 106, 0, 500},
      {1000, 0, 156, 750, 1000}, {1000, -3, 156, 750, 1000}, {500, 4, 0, 0, 500},
      {500, -4, 212, 500, 1000},
  };
  for (const Case& c : cases) {
    slider_.SetPositionRight(1000);
    slider_.SetPositionLeft(c.at);
    slider_.SetPositionRight(c.at);
    const int tip = slider_.PositionToX(c.at);
    Drag(tip + c.pressOffset, c.to);
    EXPECT_EQ(slider_.PositionLeft(), c.wantLeft) << c.at << " " << c.pressOffset << " " << c.to;
    EXPECT_EQ(slider_.PositionRight(), c.wantRight) << c.at << " " << c.pressOffset << " " << c.to;
  }
}

TEST_F(RangeSliderTest, APressOnThumbsThatMetMovesNothingUntilTheDragGoesOneWay) {
  slider_.SetPositionLeft(500);
  slider_.SetPositionRight(500);
  changes_.clear();
  Mouse(QEvent::MouseButtonPress, 110, Qt::LeftButton);  // 4 pixels right of the tip
  Mouse(QEvent::MouseMove, 110, Qt::LeftButton);
  EXPECT_EQ(changes_, (std::vector<std::pair<int, int>>{}));
  Mouse(QEvent::MouseMove, 96, Qt::LeftButton);   // leftwards: the left thumb
  Mouse(QEvent::MouseMove, 126, Qt::LeftButton);  // it stops at the right one
  Mouse(QEvent::MouseButtonRelease, 126, Qt::NoButton);
  EXPECT_EQ(changes_, (std::vector<std::pair<int, int>>{{450, 500}, {500, 500}}));
  changes_.clear();
  Mouse(QEvent::MouseButtonPress, 106, Qt::LeftButton);  // a click alone
  Mouse(QEvent::MouseButtonRelease, 106, Qt::NoButton);
  EXPECT_EQ(changes_, (std::vector<std::pair<int, int>>{}));
}

}  // namespace
}  // namespace vx::ui
