// Whether names name existing files, asked on a thread of its own and answered
// on the user-interface thread (the test's, drained by hand).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/FileExistenceCheck.h"
#include "platform/runtime/MainThread.h"
#include "support/WaitUntil.h"
#include "support/WaveFileWriter.h"

namespace vx {
namespace {

using Answers = std::vector<std::pair<std::string, bool>>;

class FileExistenceCheckTest : public testing::Test {
 protected:
  // Runs the answers queued for this thread until none is pending.
  void AnswerAll(TFileExistenceCheck& check) {
    while (check.Pending()) {
      const int posted = drained_;
      ASSERT_TRUE(testing_support::WaitUntil([&] { return executor_.WakeUpsPosted() > posted; }));
      drained_ = executor_.WakeUpsPosted();
      executor_.Drain();
    }
  }

  runtime::ManualMainThreadExecutor executor_;
  int drained_ = 0;
  testing_support::ScratchFolder folder_;
  Answers answers_;
  std::unique_ptr<TFileExistenceCheck> check_ = std::make_unique<TFileExistenceCheck>(
      this, [this](const std::string& name, bool exists) { answers_.emplace_back(name, exists); });
};

// Each answer says whether its name named a file (a link to one counts, a
// folder, a missing name, a link that loops and an empty name do not); the
// question under way is answered, then only the newest of the names asked
// meanwhile.
TEST_F(FileExistenceCheckTest, AnswersTheNameUnderWayThenTheNewestAskedMeanwhile) {
  const std::string file = folder_.Write("a.wav", testing_support::Bytes(16, 0));
  const std::string link = folder_.File("link.wav");
  const std::string loop = folder_.File("loop.wav");
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const Answers expected = {
      {file, true},  {link, true}, {folder_.File(""), false}, {folder_.File("missing.wav"), false},
      {loop, false}, {"", false}};
  for (const auto& [name, exists] : expected) {
    check_->Ask(name);
    AnswerAll(*check_);
  }
  EXPECT_EQ(answers_, expected);

  answers_.clear();
  check_->Ask(file);
  check_->Ask(loop);
  check_->Ask(link);
  EXPECT_TRUE(check_->Pending());
  AnswerAll(*check_);
  EXPECT_EQ(answers_, (Answers{{file, true}, {link, true}}));
}

// A check that goes before its answer runs (the answer queued for the
// user-interface thread already) answers nothing.
TEST_F(FileExistenceCheckTest, AnAnswerQueuedWhenTheCheckGoesNeverRuns) {
  check_->Ask(folder_.Write("a.wav", testing_support::Bytes(16, 0)));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return executor_.WakeUpsPosted() > 0; }));
  check_.reset();
  executor_.Drain();
  EXPECT_EQ(answers_, Answers{});
}

}  // namespace
}  // namespace vx
