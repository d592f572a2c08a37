/*
 * Tests ShowDeviceListDialog, which shows a modal dialog listing device names with the current
 * selection chosen. The new choice is written back only when the dialog is accepted. The dialog
 * blocks in its own loop, so Answer queues a zero-delay timer that runs inside that loop, finds
 * the dialog and its list named "devices", checks them and answers.
 */
#include "platform/ui/DeviceListDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <functional>

#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

// Once the dialog is shown: checks it with `check`, then accepts or rejects it.
void Answer(const std::function<void(QDialog&, QListWidget&)>& check, bool accept) {
  // A zero-delay single shot fires only once an event loop runs, which here is the modal loop of
  // the dialog, after the dialog is shown.
  QTimer::singleShot(0, [check, accept] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("devices"));
    ASSERT_NE(list, nullptr);
    check(*dialog, *list);
    if (accept) {
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
}

TEST(DeviceListDialog, ListsTheDevicesWithTheCurrentOneChosenAndTakesTheNewChoice) {
  std::string selection = "Mic B";
  Answer(
      [](QDialog& dialog, QListWidget& list) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Devices"));
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.item(2)->text(), QStringLiteral("Mic C"));
        // Row 1 is "Mic B", the selection on entry.
        EXPECT_EQ(list.currentRow(), 1);
        list.setCurrentRow(2);
      },
      true);
  EXPECT_TRUE(ShowDeviceListDialog({"Mic A", "Mic B", "Mic C"}, selection));
  EXPECT_EQ(selection, "Mic C");
}

TEST(DeviceListDialog, CancelKeepsTheSelection) {
  std::string selection = "Mic A";
  Answer([](QDialog&, QListWidget& list) { list.setCurrentRow(1); }, false);
  // The row changes to 1, but the dialog is rejected, so false is returned and the selection stays
  // as it was.
  EXPECT_FALSE(ShowDeviceListDialog({"Mic A", "Mic B"}, selection));
  EXPECT_EQ(selection, "Mic A");
}

}  // namespace
}  // namespace vx::ui
