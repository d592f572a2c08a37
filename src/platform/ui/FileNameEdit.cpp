/*
 * Lays a line edit and a browse button side by side with no margins or spacing; each text change
 * calls the change handler, and the button runs Browse through a replaceable dialog function.
 */
#include "platform/ui/FileNameEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vx::ui {

namespace {

QString ShowOpenFileDialog(QWidget* parent, const QString& current) {
  return QFileDialog::getOpenFileName(parent, QString(), current);
}

}  // namespace

FileNameEdit::FileNameEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      browse_dialog_(ShowOpenFileDialog) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit_);
  layout->addWidget(button_);
  button_->setText(QStringLiteral("..."));
  // The button takes no focus, by Tab or by click.
  button_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (on_change_) on_change_();
  });
  QObject::connect(button_, &QToolButton::clicked, this, [this] { Browse(); });
}

QString FileNameEdit::FileName() const {
  return edit_->text();
}

void FileNameEdit::SetFileName(const QString& name) {
  edit_->setText(name);
}

void FileNameEdit::Browse() {
  const QString chosen = browse_dialog_(this, FileName());
  // An empty answer means cancelled, so the text stays; a chosen name goes through SetFileName and
  // so calls the change handler.
  if (!chosen.isEmpty()) SetFileName(chosen);
}

}  // namespace vx::ui
