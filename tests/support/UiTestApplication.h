#pragma once
// The program's Qt application (platform/ui/Application.h) for the tests of a
// test program that includes this header: made before the first test, on the
// test thread, and destroyed after the last one, while Qt's own globals still
// exist. ctest sets the offscreen platform, so no display is needed; it is set
// here as well for a test program started by hand.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <memory>

#include "platform/ui/Application.h"

namespace vx::test {

class UiApplicationEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<ui::Application>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[8] = "vx_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<ui::Application> application_;
};

inline testing::Environment* const kUiApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new UiApplicationEnvironment);

}  // namespace vx::test
