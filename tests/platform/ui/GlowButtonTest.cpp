/*
 * Tests GlowButton, a toggle button. Each click flips Down before OnClick runs, while SetDown
 * changes the state without running OnClick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/GlowButton.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

TEST(GlowButtonTest, EachClickTogglesTheDownStateBeforeOnClickRuns) {
  GlowButton button("Maintien");
  std::vector<bool> seen;
  // Reading Down inside the handler shows that the state has already flipped when OnClick runs.
  button.SetOnClick([&] { seen.push_back(button.Down()); });
  EXPECT_EQ(button.text(), "Maintien");
  EXPECT_FALSE(button.Down());
  button.click();
  button.click();  // a down button can be released again
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(GlowButtonTest, SettingDownByCodeRunsNoOnClick) {
  GlowButton button("Maintien");
  int clicks = 0;
  button.SetOnClick([&] { ++clicks; });
  button.SetDown(true);
  EXPECT_TRUE(button.Down());
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace vx::ui
