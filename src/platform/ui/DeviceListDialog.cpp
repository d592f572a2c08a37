/*
 * Builds the dialog on the stack, fills the list with the names, preselects the one equal to the
 * current selection and runs it modally; OK or a double-click accepts.
 */
#include "platform/ui/DeviceListDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace vx::ui {

bool ShowDeviceListDialog(const std::vector<std::string>& devices, std::string& selection) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Devices"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("devices"));
  for (const std::string& device : devices) {
    auto* item = new QListWidgetItem(QString::fromStdString(device), list);
    // With duplicate names the last match stays current, and no match leaves no current item.
    if (device == selection) list->setCurrentItem(item);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  // Cancel, or OK with nothing chosen, answers false and leaves selection unchanged.
  if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return false;
  selection = list->currentItem()->text().toStdString();
  return true;
}

}  // namespace vx::ui
