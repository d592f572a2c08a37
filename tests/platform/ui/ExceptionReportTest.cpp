// The default report's boxes: a part that keeps failing has one box open at a
// time, which shows its latest report and counts those it had; each part has
// a box of its own, and a report of no part opens one each time.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ExceptionReport.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

using Box = std::pair<QString, QString>;  // text, informative text
using Boxes = std::vector<Box>;

// The boxes of `window` open now, in the order they opened.
Boxes OpenBoxes(const QWidget& window) {
  Boxes boxes;
  for (const QMessageBox* box : window.findChildren<QMessageBox*>()) {
    if (box->isVisible()) boxes.emplace_back(box->text(), box->informativeText());
  }
  return boxes;
}

void Report(const std::string& message, const void* part) {
  ReportException(std::make_exception_ptr(std::runtime_error(message)), part);
}

class ExceptionReportTest : public testing::Test {
 protected:
  ExceptionReportTest() : previous_(SetExceptionReporter(nullptr)) { window.show(); }
  ~ExceptionReportTest() override { SetExceptionReporter(previous_); }

  QWidget window;
  const int partA = 0;
  const int partB = 0;

 private:
  ExceptionReporter previous_;
};

TEST_F(ExceptionReportTest, AFailingPartHasOneBoxOpenThatShowsItsLatestReportAndCountsTheOthers) {
  for (int i = 1; i <= 42; ++i) Report("step " + std::to_string(i) + " failed", &partA);
  EXPECT_EQ(OpenBoxes(window), (Boxes{{"step 42 failed", "(and 41 more since this box opened)"}}));
  // Once the user has closed it, the next report opens a box with a count of its own.
  window.findChild<QMessageBox*>()->close();
  EXPECT_TRUE(OpenBoxes(window).empty());
  Report("step 43 failed", &partA);
  EXPECT_EQ(OpenBoxes(window), (Boxes{{"step 43 failed", ""}}));
  Report("step 44 failed", &partA);
  EXPECT_EQ(OpenBoxes(window), (Boxes{{"step 44 failed", "(and 1 more since this box opened)"}}));
}

TEST_F(ExceptionReportTest, EachPartHasABoxOfItsOwnAndAReportOfNoPartOpensOneEachTime) {
  Report("A failed", &partA);
  Report("B failed", &partB);
  Report("A failed again", &partA);
  Report("no part", nullptr);
  Report("no part again", nullptr);
  EXPECT_EQ(OpenBoxes(window), (Boxes{{"A failed again", "(and 1 more since this box opened)"},
                                      {"B failed", ""},
                                      {"no part", ""},
                                      {"no part again", ""}}));
}

}  // namespace
}  // namespace vx::ui
