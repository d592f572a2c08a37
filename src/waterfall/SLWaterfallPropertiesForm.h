#pragma once
// The editor of a waterfall's settings: a dialog with one page each for the
// title, the display, zooming, the marker groups, the cursors, the zones and
// labels, the axes and the levels with their colour stops. It opens on the
// page and item the caller names; the lists of items change at once, every
// other change reaches the waterfall when the dialog is accepted.

#include <QDialog>
#include <utility>
#include <vector>

#include "platform/runtime/LockCollection.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace vx {

class TSLWaterfall;

class TSLWaterfallPropertiesForm : public QDialog {
 public:
  // The pages, in order.
  enum Page { pgTitle, pgDisplay, pgZooming, pgMarkers, pgCursors, pgZones, pgAxes, pgLevels };

  TSLWaterfallPropertiesForm(TSLWaterfall& waterfall, int page, int itemIndex,
                             QWidget* parent = nullptr);

  void accept() override;

 private:
  QWidget* TitlePage();
  QWidget* DisplayPage();
  QWidget* ZoomingPage();
  // A list with Add and Delete buttons for each collection, named for tests.
  using TItemList = std::pair<const char*, runtime::TLockCollection*>;
  QWidget* ItemsPage(const std::vector<TItemList>& lists);
  QWidget* AxesPage(int axisIndex);
  QWidget* LevelsPage(int colorIndex);
  void Apply();

  TSLWaterfall& waterfall_;
  QTabWidget* pages_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* colour_ = nullptr;
  QCheckBox* vertical_ = nullptr;
  QSpinBox* refresh_ = nullptr;
  QCheckBox* holdOnZoom_ = nullptr;
  QCheckBox* holdOnPan_ = nullptr;
  QCheckBox* mouseZoom_ = nullptr;
  QComboBox* navigate_ = nullptr;
  QComboBox* axis_ = nullptr;
  QLineEdit* axisLabel_[2] = {};
  QCheckBox* axisLabelVisible_[2] = {};
  QSpinBox* samples_ = nullptr;
  QCheckBox* reversed_ = nullptr;
  QCheckBox* autoscale_ = nullptr;
  QDoubleSpinBox* levelMin_ = nullptr;
  QDoubleSpinBox* levelMax_ = nullptr;
  QCheckBox* grayScale_ = nullptr;
  QListWidget* levelColors_ = nullptr;
  QLineEdit* levelColor_ = nullptr;
};

}  // namespace vx
