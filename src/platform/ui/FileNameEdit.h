#pragma once
// A file-name edit with a browse button: a line of text holding a file name
// and, at its right end, a button that picks the name in an open-file dialog
// (no filter). OnChange follows every change of the text, typed, browsed or set
// by code.

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace vx::ui {

class FileNameEdit final : public QWidget {
 public:
  // Answers the chosen file name, or an empty text when the choice was cancelled.
  using BrowseDialog = std::function<QString(QWidget* parent, const QString& current)>;

  explicit FileNameEdit(QWidget* parent = nullptr);

  QString FileName() const;
  void SetFileName(const QString& name);
  void SetOnChange(std::function<void()> handler) { on_change_ = std::move(handler); }
  // Replaces the open-file dialog (tests answer without showing one).
  void SetBrowseDialog(BrowseDialog dialog) { browse_dialog_ = std::move(dialog); }

  // The browse button's action: a chosen name replaces the text.
  void Browse();

  QLineEdit& Edit() const { return *edit_; }
  QToolButton& BrowseButton() const { return *button_; }

 private:
  QLineEdit* edit_;
  QToolButton* button_;
  std::function<void()> on_change_;
  BrowseDialog browse_dialog_;
};

}  // namespace vx::ui
