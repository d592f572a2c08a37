/*
 * Tests FileNameEdit, a line edit with a browse button. Every change of the text, whether set by
 * code, typed or chosen through browsing, runs the OnChange callback, and the fixture records
 * FileName at each call. SetBrowseDialog replaces the file dialog with a function that is given
 * the parent widget and the current name.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/FileNameEdit.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

class FileNameEditTest : public testing::Test {
 protected:
  FileNameEditTest() {
    edit_ = std::make_unique<FileNameEdit>();
    edit_->SetOnChange([this] { changes_.push_back(edit_->FileName()); });
  }
  std::unique_ptr<FileNameEdit> edit_;
  QStringList changes_;
};

TEST_F(FileNameEditTest, StartsEmptyAndReportsEveryChangeOfTheText) {
  EXPECT_EQ(edit_->FileName(), QString());
  edit_->SetFileName("/tmp/a.wav");
  // Inserting at the cursor acts like typing, and it reports a change just as SetFileName does.
  edit_->Edit().insert("x");  // typed
  EXPECT_EQ(changes_, (QStringList{"/tmp/a.wav", "/tmp/a.wavx"}));
}

TEST_F(FileNameEditTest, TheBrowseButtonOffersTheCurrentNameAndTakesTheChosenOne) {
  edit_->SetFileName("/tmp/old.wav");
  QString offered;
  edit_->SetBrowseDialog([&](QWidget* parent, const QString& current) {
    EXPECT_EQ(parent, edit_.get());
    offered = current;
    return QString("/tmp/new.wav");
  });
  edit_->BrowseButton().click();
  EXPECT_EQ(offered, "/tmp/old.wav");
  EXPECT_EQ(edit_->FileName(), "/tmp/new.wav");
  EXPECT_EQ(changes_.back(), "/tmp/new.wav");
}

TEST_F(FileNameEditTest, ACancelledDialogLeavesTheNameAlone) {
  edit_->SetFileName("/tmp/old.wav");
  changes_.clear();
  // The dialog answers with an empty name, which leaves the text unchanged, so no change is
  // reported.
  edit_->SetBrowseDialog([](QWidget*, const QString&) { return QString(); });
  edit_->Browse();
  EXPECT_EQ(edit_->FileName(), "/tmp/old.wav");
  EXPECT_TRUE(changes_.isEmpty());
}

}  // namespace
}  // namespace vx::ui
