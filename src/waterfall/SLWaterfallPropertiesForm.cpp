/*
 * Builds a modal dialog of tabbed pages whose widgets are loaded from the waterfall at
 * construction and kept in members; Apply writes every member back, and accept runs Apply before
 * closing. The item pages work differently: their Add and Delete buttons change the waterfall's
 * collections at once, so Cancel does not undo them. Colours travel as $BBGGRR text through
 * ColourText and ColourOf. ShowPropertiesDialog creates the form on the stack, places it near the
 * waterfall's top-right corner and runs it.
 */
#include "waterfall/SLWaterfallPropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {

namespace {

// Colours are edited as $BBGGRR, as stored.
QString ColourText(chart::TColor colour) {
  // The low 24 bits become six uppercase, zero-padded hex digits: colour 0xFF gives $0000FF. Any
  // higher bits are dropped.
  return QStringLiteral("$%1")
      .arg(static_cast<std::uint32_t>(colour) & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
      .toUpper();
}

// The colour a box's text names; `fallback` when the text is no colour from
// $000000 to $FFFFFF, or is still the text `fallback` was shown as (a system
// colour shows only its index, and must stay what it is).
chart::TColor ColourOf(const QString& text, chart::TColor fallback) {
  // Comparing with the fallback's own text first keeps a colour with bits above 0xFFFFFF, which
  // ColourText cannot show, as long as the user left its text unchanged.
  if (text == ColourText(fallback)) return fallback;
  // Surrounding spaces are trimmed and the $ is optional, so "ff" reads as 0xFF.
  QString digits = text.trimmed();
  if (digits.startsWith(QLatin1Char('$'))) digits.remove(0, 1);
  bool ok = false;
  const std::uint32_t value = digits.toUInt(&ok, 16);
  return ok && value <= 0xFFFFFFu ? static_cast<chart::TColor>(value) : fallback;
}

QCheckBox* CheckBox(const char* name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(QLatin1String(name));
  box->setChecked(checked);
  return box;
}

QLineEdit* LineEdit(const char* name, const QString& text) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

}  // namespace

// Tabs are added in the order of the Page enum, so `page` is also a tab index. `itemIndex` only
// chooses the axis on the Axes page and the selected colour stop on the Levels page, and only when
// `page` names that page; otherwise each of those pages gets 0.
TSLWaterfallPropertiesForm::TSLWaterfallPropertiesForm(TSLWaterfall& waterfall, int page,
                                                       int itemIndex, QWidget* parent)
    : QDialog(parent), waterfall_(waterfall) {
  setWindowTitle(QStringLiteral("Waterfall properties"));
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("pages"));
  pages_->addTab(TitlePage(), QStringLiteral("Title"));
  pages_->addTab(DisplayPage(), QStringLiteral("Display"));
  pages_->addTab(ZoomingPage(), QStringLiteral("Zooming"));
  // Each item page holds one list per collection, named for lookup, e.g. markerGroups with the
  // buttons markerGroupsAdd and markerGroupsDelete.
  pages_->addTab(ItemsPage({{"markerGroups", &waterfall_.MarkerGroups()}}),
                 QStringLiteral("Markers"));
  pages_->addTab(
      ItemsPage({{"cursors", &waterfall_.Cursors()}, {"cursorLinks", &waterfall_.CursorLinks()}}),
      QStringLiteral("Cursors"));
  pages_->addTab(ItemsPage({{"zones", &waterfall_.Zones()},
                            {"ellipses", &waterfall_.Ellipses()},
                            {"labels", &waterfall_.Labels()}}),
                 QStringLiteral("Zones and labels"));
  pages_->addTab(AxesPage(page == pgAxes ? itemIndex : 0), QStringLiteral("Axes"));
  pages_->addTab(LevelsPage(page == pgLevels ? itemIndex : 0), QStringLiteral("Levels"));
  // An out-of-range page leaves the first tab, Title, current.
  if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
}

QWidget* TSLWaterfallPropertiesForm::TitlePage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  title_ = LineEdit("title", QString::fromStdString(waterfall_.Title().Text()));
  form->addRow(QStringLiteral("Text"), title_);
  return page;
}

QWidget* TSLWaterfallPropertiesForm::DisplayPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  colour_ = LineEdit("color", ColourText(waterfall_.Color()));
  vertical_ = CheckBox("vertical", QStringLiteral("Vertical"), waterfall_.Vertical());
  refresh_ = new QSpinBox;
  refresh_->setObjectName(QStringLiteral("refreshInterval"));
  refresh_->setRange(0, std::numeric_limits<int>::max());
  refresh_->setValue(static_cast<int>(waterfall_.RefreshInterval()));
  form->addRow(QStringLiteral("Background colour"), colour_);
  form->addRow(vertical_);
  form->addRow(QStringLiteral("Refresh interval (ms)"), refresh_);
  return page;
}

QWidget* TSLWaterfallPropertiesForm::ZoomingPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  const chart::TSLDisplayZooming& zooming = waterfall_.Zooming();
  holdOnZoom_ = CheckBox("holdOnZoom", QStringLiteral("Hold on zoom"), zooming.HoldOnZoom());
  holdOnPan_ = CheckBox("holdOnPan", QStringLiteral("Hold on pan"), zooming.HoldOnPan());
  mouseZoom_ = CheckBox("mouseZoom", QStringLiteral("Mouse zoom"), zooming.MouseZoom());
  navigate_ = new QComboBox;
  navigate_->setObjectName(QStringLiteral("navigateMode"));
  navigate_->addItems({QStringLiteral("Zoom"), QStringLiteral("Pan")});
  navigate_->setCurrentIndex(static_cast<int>(waterfall_.NavigateMode()));
  form->addRow(holdOnZoom_);
  form->addRow(holdOnPan_);
  form->addRow(mouseZoom_);
  form->addRow(QStringLiteral("Dragging"), navigate_);
  return page;
}

// The button handlers capture each collection pointer, so the collections have to outlive the
// dialog's widgets. The list, not the page, is the connection context, so the handlers disconnect
// when the list is destroyed.
QWidget* TSLWaterfallPropertiesForm::ItemsPage(const std::vector<TItemList>& lists) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (const auto& [name, collection] : lists) {
    auto* list = new QListWidget;
    list->setObjectName(QLatin1String(name));
    // Rebuilds the whole list from the collection's display names, so after each change the row
    // indices match the collection indices, which Delete relies on.
    auto refill = [list, collection] {
      list->clear();
      for (int i = 0; i < collection->Count(); ++i) {
        list->addItem(QString::fromStdString(collection->Item(i).GetDisplayName()));
      }
    };
    refill();
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QLatin1String(name) + QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    remove->setObjectName(QLatin1String(name) + QStringLiteral("Delete"));
    connect(add, &QPushButton::clicked, list, [collection, refill] {
      // Appends one item by growing the count; the change takes effect at once, not on accept.
      collection->SetCount(collection->Count() + 1);
      refill();
    });
    connect(remove, &QPushButton::clicked, list, [list, collection, refill] {
      const int index = list->currentRow();
      // currentRow is -1 when nothing is selected, and a row past the count is ignored as well.
      if (index < 0 || index >= collection->Count()) return;
      {
        // The inner block releases the write lock before RaiseChange runs.
        const runtime::LockSection section = collection->Lock().WriteLock();
        collection->Delete(index);
      }
      collection->RaiseChange();
      refill();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addWidget(list);
    layout->addLayout(buttons);
  }
  return page;
}

QWidget* TSLWaterfallPropertiesForm::AxesPage(int axisIndex) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  axis_ = new QComboBox;
  axis_->setObjectName(QStringLiteral("axis"));
  axis_->addItems({QStringLiteral("Time (X axis)"), QStringLiteral("Frequency (Y axis)")});
  auto* stack = new QStackedWidget;
  // Index 0 is the time (X) axis and 1 the frequency (Y) axis, matching the combo items and
  // Apply's loop.
  TSLWaterfallAxis* axes[2] = {&waterfall_.XAxis(), &waterfall_.YAxis()};
  for (int i = 0; i < 2; ++i) {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    axisLabel_[i] = LineEdit(i == 0 ? "xAxisLabelText" : "yAxisLabelText",
                             QString::fromStdString(axes[i]->AxisLabelText()));
    axisLabelVisible_[i] = CheckBox(i == 0 ? "xAxisLabelVisible" : "yAxisLabelVisible",
                                    QStringLiteral("Caption shown"), axes[i]->AxisLabelVisible());
    form->addRow(QStringLiteral("Caption"), axisLabel_[i]);
    form->addRow(axisLabelVisible_[i]);
    // The line count and reversal belong to the time axis only, so only its panel shows them.
    if (i == 0) {
      samples_ = new QSpinBox;
      samples_->setObjectName(QStringLiteral("samples"));
      samples_->setRange(0, std::numeric_limits<int>::max());
      samples_->setValue(waterfall_.XAxis().Samples());
      reversed_ = CheckBox("reversed", QStringLiteral("Reversed"), waterfall_.XAxis().Reversed());
      form->addRow(QStringLiteral("Lines"), samples_);
      form->addRow(reversed_);
    }
    stack->addWidget(panel);
  }
  // Connected before the axis is chosen so that later choices switch panels. The explicit stack
  // index below covers a choice of 0, which is already current and so emits no change.
  connect(axis_, &QComboBox::currentIndexChanged, stack, &QStackedWidget::setCurrentIndex);
  axis_->setCurrentIndex(axisIndex == 0 ? 0 : 1);
  stack->setCurrentIndex(axis_->currentIndex());
  layout->addWidget(axis_);
  layout->addWidget(stack);
  return page;
}

QWidget* TSLWaterfallPropertiesForm::LevelsPage(int colorIndex) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  TSLWaterfallDisplayLevelView& levels = waterfall_.Levels();
  autoscale_ = CheckBox("autoscale", QStringLiteral("Autoscale"), levels.Axis().Autoscale());
  auto spin = [](const char* name, double value) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    // QDoubleSpinBox clamps values beyond ±1e12 and rounds to three decimals, and Apply writes
    // back whatever the box holds.
    box->setRange(-1e12, 1e12);
    box->setDecimals(3);
    box->setValue(value);
    return box;
  };
  levelMin_ = spin("levelMin", levels.Axis().Min());
  levelMax_ = spin("levelMax", levels.Axis().Max());
  grayScale_ = CheckBox("grayScale", QStringLiteral("Grey scale"), levels.GrayScale());
  levelColors_ = new QListWidget;
  levelColors_->setObjectName(QStringLiteral("levelColors"));
  for (int i = 0; i < levels.Colors().Count(); ++i) {
    levelColors_->addItem(ColourText(levels.Colors()[i].Color()));
  }
  levelColor_ = LineEdit("levelColor", QString());
  // Selecting a stop copies its text into the edit box; with no selection (row -1) the box is
  // cleared.
  connect(levelColors_, &QListWidget::currentRowChanged, levelColor_, [this](int row) {
    levelColor_->setText(row >= 0 ? levelColors_->item(row)->text() : QString());
  });
  // textEdited fires only on typing, not on the setText above, so selecting a row never writes
  // back. Typing renames the selected row at once, still only as text until Apply.
  connect(levelColor_, &QLineEdit::textEdited, levelColors_, [this](const QString& text) {
    if (QListWidgetItem* item = levelColors_->currentItem()) item->setText(text);
  });
  auto* add = new QPushButton(QStringLiteral("Add"));
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  connect(add, &QPushButton::clicked, levelColors_, [this] {
    // The colour a stop added to the scale takes, among the listed ones.
    std::vector<chart::TColor> listed;
    for (int i = 0; i < levelColors_->count(); ++i) {
      // Text that is no colour counts as clBtnFace here.
      listed.push_back(ColourOf(levelColors_->item(i)->text(), chart::clBtnFace));
    }
    levelColors_->addItem(ColourText(LeastUsedStopColor(listed)));
    // Selecting the new stop shows its text in the edit box, ready to edit.
    levelColors_->setCurrentRow(levelColors_->count() - 1);
  });
  // takeItem returns nullptr when no row is selected, and deleting nullptr does nothing.
  connect(remove, &QPushButton::clicked, levelColors_,
          [this] { delete levelColors_->takeItem(levelColors_->currentRow()); });
  // Selecting here runs the row handler above, so the edit box opens with that stop's colour.
  if (colorIndex >= 0 && colorIndex < levelColors_->count())
    levelColors_->setCurrentRow(colorIndex);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  form->addRow(autoscale_);
  form->addRow(QStringLiteral("Minimum"), levelMin_);
  form->addRow(QStringLiteral("Maximum"), levelMax_);
  form->addRow(grayScale_);
  form->addRow(QStringLiteral("Colour stops"), levelColors_);
  form->addRow(QStringLiteral("Colour"), levelColor_);
  form->addRow(buttons);
  return page;
}

// Writes every page's widgets back, whether or not they changed; the item collections are left
// alone because they changed already.
void TSLWaterfallPropertiesForm::Apply() {
  waterfall_.Title().SetText(title_->text().toStdString());
  // Unreadable text keeps the current background colour.
  waterfall_.SetColor(ColourOf(colour_->text(), waterfall_.Color()));
  waterfall_.SetVertical(vertical_->isChecked());
  waterfall_.SetRefreshInterval(static_cast<std::uint32_t>(refresh_->value()));
  chart::TSLDisplayZooming& zooming = waterfall_.Zooming();
  zooming.SetHoldOnZoom(holdOnZoom_->isChecked());
  zooming.SetHoldOnPan(holdOnPan_->isChecked());
  zooming.SetMouseZoom(mouseZoom_->isChecked());
  // The combo items and TSLNavigateMode are converted by index in both directions, so the item
  // order has to follow the enum's.
  waterfall_.SetNavigateMode(static_cast<chart::TSLNavigateMode>(navigate_->currentIndex()));
  TSLWaterfallAxis* axes[2] = {&waterfall_.XAxis(), &waterfall_.YAxis()};
  for (int i = 0; i < 2; ++i) {
    axes[i]->SetAxisLabelText(axisLabel_[i]->text().toStdString());
    axes[i]->SetAxisLabelVisible(axisLabelVisible_[i]->isChecked());
  }
  waterfall_.XAxis().SetSamples(samples_->value());
  waterfall_.XAxis().SetReversed(reversed_->isChecked());
  TSLWaterfallDisplayLevelView& levels = waterfall_.Levels();
  levels.Axis().SetAutoscale(autoscale_->isChecked());
  levels.Axis().SetMin(levelMin_->value());
  levels.Axis().SetMax(levelMax_->value());
  levels.SetGrayScale(grayScale_->isChecked());
  TSLLevelDisplayColors& colours = levels.Colors();
  // Stops are matched to rows by position: the count is set to the list's, then each stop takes
  // its row's colour, keeping its present colour when the text is unreadable or unchanged.
  colours.SetCount(levelColors_->count());
  for (int i = 0; i < levelColors_->count(); ++i) {
    colours[i].SetColor(ColourOf(levelColors_->item(i)->text(), colours[i].Color()));
  }
}

void TSLWaterfallPropertiesForm::accept() {
  // Apply runs before closing so the waterfall holds the new settings when exec returns; Cancel
  // skips it.
  Apply();
  QDialog::accept();
}

// ---- the waterfall's entry ----

void TSLWaterfall::ShowPropertiesDialog(int page, int itemIndex) {
  // The dialog is modal and lives on the stack for as long as exec runs.
  ToolBar().Hide();
  QWidget* widget = Widget();
  // The dialog belongs to the waterfall's window while it lives.
  TSLWaterfallPropertiesForm form(*this, page, itemIndex, widget ? widget->window() : nullptr);
  if (widget != nullptr) {
    // adjustSize gives the form its laid-out width first. The form's top-right corner then goes 20
    // pixels left of the widget's right edge and 20 below its top, in screen coordinates.
    form.adjustSize();
    const QPoint topRight = widget->mapToGlobal(QPoint(widget->width() - 20, 20));
    form.move(topRight.x() - form.width(), topRight.y());
  }
  form.exec();
}

}  // namespace vx
