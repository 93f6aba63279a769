/*
 * Searches the variants of the form's design for the ones that meet the constraints and rank best
 * by a chosen stat. Search reads the rows back from their widgets, plans the variants and starts a
 * background job, which posts its progress and finally its result to Finish. Finish shows the
 * designs found, and Apply sets one of them on the form. The results stay tied to the space they
 * were searched in, so Search replaces the space and clears the results together. One flag,
 * changed through SetSearching, governs which buttons can be used.
 */
#include "window/find_dialog.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "form/design_form.h"
#include "window/form_accessibility.h"
#include "window/qt_text.h"
#include "window/variant_controls.h"

namespace ferrovane {

namespace {

// The least time between two updates of the progress bar, so that a fast search does not flood the
// dialog with posts.
constexpr int kProgressEveryMs = 50;

// Shown in a constraint's box and joined as they stand into the text that ParseConstraint reads,
// so each must be a sign it knows.
constexpr const char* kComparisons[] = {"<", "<=", "=", ">=", ">"};

// The stats of the results table, after the varied controls.
constexpr Stat kResultStats[] = {Stat::Damage, Stat::Acc,   Stat::Range, Stat::Weight,
                                 Stat::RoF,    Stat::Shots, Stat::ST,    Stat::Bulk,
                                 Stat::Rcl,    Stat::Malf,  Stat::Cost,  Stat::LC};

// UTF-8, so that text beyond ASCII survives the change of string type.
std::string ToStd(const QString& text) {
  return text.toUtf8().toStdString();
}

// The stats a constraint or the objective can name, by their labels.
QStringList SearchableStats() {
  // Keeps the labels that SearchableStat accepts. Search relies on this when it takes the
  // objective's stat from the box without a test.
  QStringList labels;
  for (const StatFormat& format : kStatFormats) {
    if (batch::SearchableStat(format.label)) labels.append(ToQString(format.label));
  }
  return labels;
}

// The row is deleted later and not at once, since the button being clicked is a child of that row
// and is still sending its signal. The layout drops the row when it is destroyed.
QToolButton* RemoveButton(QWidget* row, int number) {
  auto* remove = new QToolButton;
  remove->setText(QStringLiteral("−"));
  remove->setToolTip("Remove this row");
  remove->setAccessibleName("Remove row " + QString::number(number));
  QObject::connect(remove, &QToolButton::clicked, row, &QObject::deleteLater);
  return remove;
}

// Collects, from top to bottom, the child of each row that has the given object name. Lists taken
// for different names match index by index, as each row holds one child of each name; Search
// depends on that to put a row together again.
template <typename T>
std::vector<T*> RowsOf(QVBoxLayout* rows, const char* name) {
  std::vector<T*> found;
  for (int i = 0; i < rows->count(); ++i) {
    QWidget* row = rows->itemAt(i)->widget();
    if (row == nullptr) continue;
    if (auto* child = row->findChild<T*>(name)) found.push_back(child);
  }
  return found;
}

// Builds a list of rows with a button below it that adds one. The layout for the rows goes back
// through `rows`, so the caller's member is set before any row can be added. Clicking calls `add`,
// for as long as `context` lives.
QWidget* Rows(QVBoxLayout*& rows, const QString& addText, QObject* context,
              const std::function<void()>& add) {
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  // A layout of its own inside the outer one, so that rows added later land above the button.
  rows = new QVBoxLayout;
  layout->addLayout(rows);
  auto* more = new QPushButton(addText);
  more->setToolTip("Adds a row below the others");
  // Enter searches, wherever the focus is.
  more->setAutoDefault(false);
  QObject::connect(more, &QPushButton::clicked, context, add);
  auto* line = new QHBoxLayout;
  line->addWidget(more);
  line->addStretch();
  layout->addLayout(line);
  return body;
}

}  // namespace

FindDialog::FindDialog(DesignForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("FindDialog");
  setWindowTitle("Find a Design");
  // The rows asked for scroll above the results, which keep their share of
  // the dialog however many rows are added.
  auto* criteria = new QWidget;
  auto* layout = new QVBoxLayout(criteria);

  auto* varied = new QGroupBox("&Vary these controls");
  (new QVBoxLayout(varied))->addWidget(Rows(variedRows_, "Add a Con&trol", this, [this] {
    AddVaried();
  }));
  layout->addWidget(varied);

  auto* constraints = new QGroupBox("&Keep the designs where");
  (new QVBoxLayout(constraints))
      ->addWidget(Rows(constraintRows_, "Add a Constra&int", this, [this] { AddConstraint(); }));
  layout->addWidget(constraints);
  auto* best = new QHBoxLayout;
  objective_ = new QComboBox;
  objective_->setObjectName("Objective");
  objective_->setToolTip("The order of the designs found");
  objective_->addItems({"In the order of the variants", "Lowest first", "Highest first"});
  objectiveStat_ = new QComboBox;
  objectiveStat_->setObjectName("ObjectiveStat");
  objectiveStat_->setAccessibleName("Order by");
  objectiveStat_->setToolTip("The stat the designs found are ordered by");
  objectiveStat_->addItems(SearchableStats());
  objectiveStat_->setCurrentText("Weight");
  top_ = new QSpinBox;
  top_->setObjectName("Top");
  top_->setToolTip("How many of the best designs the table shows");
  top_->setRange(1, 1000);
  top_->setValue(10);
  auto* orderLabel = new QLabel("&Order:");
  orderLabel->setBuddy(objective_);
  auto* topLabel = new QLabel("Show the &best");
  topLabel->setBuddy(top_);
  best->addWidget(orderLabel);
  best->addWidget(objective_);
  best->addWidget(objectiveStat_);
  best->addSpacing(12);
  best->addWidget(topLabel);
  best->addWidget(top_);
  best->addStretch();
  layout->addLayout(best);
  // The stat has no meaning for the first choice, the order of the variants, and is greyed out
  // there.
  connect(objective_, &QComboBox::currentIndexChanged, objectiveStat_,
          [this](int index) { objectiveStat_->setEnabled(index > 0); });
  // Index 0 is the variants' order, 1 the lowest first and 2 the highest first; Search and
  // SetObjective count on these numbers.
  objective_->setCurrentIndex(1);

  layout->addStretch();
  criteria_ = new QScrollArea;
  criteria_->setObjectName("FindCriteria");
  criteria_->setWidget(criteria);
  criteria_->setWidgetResizable(true);
  criteria_->setFrameShape(QFrame::NoFrame);
  // A new row changes the height of the rows once they are laid out, and with it the bar's range.
  // ShowRow's own call may come too early for that, so the last row added is brought into view
  // again here.
  connect(criteria_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    if (addedRow_) criteria_->ensureWidgetVisible(addedRow_);
  });

  auto* found = new QWidget;
  // The same variable now stands for the lower half, with the buttons, the status and the results.
  layout = new QVBoxLayout(found);
  auto* buttons = new QHBoxLayout;
  searchButton_ = new QPushButton("&Search");
  searchButton_->setObjectName("SearchButton");
  searchButton_->setToolTip("Runs every variant and keeps the best that meet the constraints");
  searchButton_->setDefault(true);
  cancelButton_ = new QPushButton("Ca&ncel");
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setToolTip("Stops the search");
  applyButton_ = new QPushButton("&Apply to the Form");
  applyButton_->setObjectName("ApplyButton");
  applyButton_->setToolTip("Makes the design picked in the table the form's, as one step");
  auto* close = new QPushButton("&Close");
  close->setToolTip("Closes the dialog");
  progress_ = new QProgressBar;
  progress_->setObjectName("SearchProgress");
  progress_->setAccessibleName("Search progress");
  progress_->setToolTip("How many of the variants have run");
  progress_->setTextVisible(true);
  buttons->addWidget(searchButton_);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(progress_, 1);
  buttons->addWidget(applyButton_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  status_ = new QLabel;
  status_->setObjectName("SearchStatus");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  outOfDate_ = OutOfDateLabel("Search");
  layout->addWidget(outOfDate_);

  results_ = new QTableWidget;
  results_->setObjectName("SearchResults");
  results_->setAccessibleName("Designs found");
  results_->setAccessibleDescription("The best designs, a row each; Enter applies one");
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->verticalHeader()->hide();
  results_->verticalHeader()->setDefaultSectionSize(results_->fontMetrics().height() + 6);
  layout->addWidget(results_, 1);

  split_ = new QSplitter(Qt::Vertical);
  split_->setObjectName("FindSplitter");
  split_->addWidget(criteria_);
  split_->addWidget(found);
  // The results take the growth of the dialog once the user has set the split; before that,
  // resizeEvent sets both sizes.
  split_->setStretchFactor(1, 1);
  split_->setChildrenCollapsible(false);
  (new QVBoxLayout(this))->addWidget(split_);
  // Setting the sizes from code does not send this signal, so resizeEvent does not end its own
  // sharing out of the room.
  connect(split_, &QSplitter::splitterMoved, this, [this] { userSplit_ = true; });

  connect(searchButton_, &QPushButton::clicked, this, &FindDialog::Search);
  connect(cancelButton_, &QPushButton::clicked, this, &FindDialog::Cancel);
  connect(applyButton_, &QPushButton::clicked, this, &FindDialog::ApplySelected);
  connect(results_, &QTableWidget::cellActivated, this, [this](int row) { Apply(row); });
  connect(results_, &QTableWidget::itemSelectionChanged, this,
          [this] { applyButton_->setEnabled(!results_->selectedItems().isEmpty()); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  // The dialog opens with an example search that can be run as it is: two controls varied and two
  // constraints.
  AddVaried("DamEdit", "1..10");
  AddVaried("GeneratorBox", "all");
  AddConstraint("Damage", ">=", "4d");
  AddConstraint("Shots", ">=", "20");
  // Gives the buttons their first state: Search can be used, Cancel and Apply cannot.
  SetSearching(false);
  WatchForm(form_, this, [this] { MarkOutOfDate(); });
  resize(820, 620);
}

FindDialog::~FindDialog() = default;

// Until the user moves the bar between them, the rows take what they need
// as far as the results keep the room they ask for, and at least a third.
void FindDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (userSplit_) return;
  // With 600 pixels to share, rows that want 500 and results that want 250, the rows may have
  // max(200, 350) = 350 and the results get 250. If the results want 500, the rows may have
  // max(200, 100) = 200. Rows that want just 150 get 150 in both cases.
  const int height = split_->height() - split_->handleWidth();
  const int rows = std::min(criteria_->widget()->sizeHint().height(),
                            std::max(height / 3, height - split_->widget(1)->sizeHint().height()));
  split_->setSizes({rows, height - rows});
}

void FindDialog::AddVaried(const QString& name, const QString& values) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  QComboBox* control = VariedControlBox(false);
  // Each row's fields named with the row's number, which a screen reader
  // says to tell the rows apart.
  const QString number = QString::number(++rowsMade_);
  // The number comes from a count that the constraints' rows share and that does not go down when
  // a row is removed, so no two rows in the dialog carry the same one.
  control->setObjectName("Control");
  control->setAccessibleName("Control " + number);
  control->setToolTip("The control that varies");
  // Without a name the row proposes a control not varied yet. This row is not in the layout at
  // that point, so its own box does not count as taken.
  control->setCurrentIndex(control->findData(name.isEmpty() ? FirstNotVaried() : name));
  auto* edit = new QLineEdit(values);
  edit->setObjectName("Values");
  edit->setAccessibleName("Values " + number);
  edit->setToolTip("The values the control takes");
  edit->setPlaceholderText("1..10, 1..10:0.5, 2,4,8 or all");
  line->addWidget(control, 2);
  line->addWidget(edit, 3);
  line->addWidget(RemoveButton(row, rowsMade_));
  variedRows_->addWidget(row);
  ShowRow(row);
}

// Goes through the controls in their fixed order and returns the first that can vary and that no
// row has selected. The name is empty when every such control is taken, and AddVaried then finds
// no entry for it.
QString FindDialog::FirstNotVaried() const {
  const auto controls = RowsOf<QComboBox>(variedRows_, "Control");
  for (const ControlSpec& spec : kControls) {
    const QString name = ToQString(spec.name());
    if (batch::CanVary(spec) &&
        std::none_of(controls.begin(), controls.end(), [&name](const QComboBox* control) {
          return control->currentData() == name;
        })) {
      return name;
    }
  }
  return {};
}

// A row added scrolls into view once the rows are laid out anew.
void FindDialog::ShowRow(QWidget* row) {
  // Remembered for the handler of the scroll bar's range, which scrolls again when the layout has
  // grown.
  addedRow_ = row;
  criteria_->ensureWidgetVisible(row);
}

void FindDialog::AddConstraint(const QString& stat, const QString& comparison,
                               const QString& value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* stats = new QComboBox;
  const QString number = QString::number(++rowsMade_);
  stats->setObjectName("Stat");
  stats->setAccessibleName("Stat " + number);
  stats->setToolTip("The stat the constraint compares");
  stats->addItems(SearchableStats());
  // An empty stat, as from the button that adds a row, leaves the first stat of the list selected.
  // A text that is not in the list also leaves the selection as it was.
  if (!stat.isEmpty()) stats->setCurrentText(stat);
  auto* compare = new QComboBox;
  compare->setObjectName("Comparison");
  compare->setAccessibleName("Comparison " + number);
  compare->setToolTip("How the stat compares with the value");
  for (const char* text : kComparisons) compare->addItem(text);
  compare->setCurrentText(comparison);
  auto* edit = new QLineEdit(value);
  edit->setObjectName("Value");
  edit->setAccessibleName("Value " + number);
  edit->setToolTip("The value the stat is compared with: dice, yards, pounds, dollars…");
  edit->setPlaceholderText("6d, 1000, 8…");
  line->addWidget(stats, 2);
  line->addWidget(compare, 1);
  line->addWidget(edit, 2);
  line->addWidget(RemoveButton(row, rowsMade_));
  constraintRows_->addWidget(row);
  ShowRow(row);
}

// Replaces the rows and does not add to them. Each text is split at its first equals sign:
// "DamEdit=1..10" makes a row for "DamEdit" with the values "1..10".
void FindDialog::SetVaried(const QStringList& axes) {
  while (QLayoutItem* item = variedRows_->takeAt(0)) {
    // An item taken from the layout belongs to the caller, and deleting it does not delete its
    // widget, so both are deleted.
    delete item->widget();
    delete item;
  }
  for (const QString& axis : axes) {
    const qsizetype equals = axis.indexOf(u'=');
    AddVaried(axis.left(equals), axis.mid(equals + 1));
  }
}

void FindDialog::SetConstraints(const QStringList& constraints) {
  while (QLayoutItem* item = constraintRows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const QString& text : constraints) {
    // The longest comparison that stands in the text.
    for (const char* comparison : {"<=", ">=", "<", ">", "="}) {
      // For "Shots>=20" the sign "<=" is not found and ">=" is found at 5, which gives "Shots" and
      // "20". Were ">" tried before it, the value would read "=20". A text with none of the signs
      // adds no row.
      const qsizetype at = text.indexOf(QLatin1String(comparison));
      if (at < 0) continue;
      AddConstraint(text.left(at), comparison, text.mid(at + qsizetype(strlen(comparison))));
      // Without this the shorter signs inside the one found would add rows of their own.
      break;
    }
  }
}

// An empty stat means the order of the variants and leaves the stat box as it is.
void FindDialog::SetObjective(const QString& stat, bool maximize) {
  objective_->setCurrentIndex(stat.isEmpty() ? 0 : maximize ? 2 : 1);
  if (!stat.isEmpty()) objectiveStat_->setCurrentText(stat);
}

// Checks everything before it starts: constraints, then controls, then the plan of the variants.
// The first problem ends it through Refuse, with the space not yet replaced. True means that the
// search has started; its results come through Finish.
bool FindDialog::Search() {
  std::vector<std::string> arguments;
  const auto controls = RowsOf<QComboBox>(variedRows_, "Control");
  const auto values = RowsOf<QLineEdit>(variedRows_, "Values");
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Each row gives one argument, even one with empty values, so that the row number of a problem
    // in the plan is also the index of its edit.
    arguments.push_back(ToStd(controls[i]->currentData().toString() + u'=' + values[i]->text()));
  }
  batch::SearchQuery query;
  std::string problem;
  const auto stats = RowsOf<QComboBox>(constraintRows_, "Stat");
  const auto comparisons = RowsOf<QComboBox>(constraintRows_, "Comparison");
  const auto limits = RowsOf<QLineEdit>(constraintRows_, "Value");
  for (std::size_t i = 0; i < stats.size(); ++i) {
    // Joined into one text such as "Damage>=4d", with the spaces around the value removed.
    const std::string text = ToStd(stats[i]->currentText() + comparisons[i]->currentText() +
                                   limits[i]->text().trimmed());
    const auto constraint = batch::ParseConstraint(text, problem);
    if (!constraint) return Refuse(ToQString(problem), limits[i]);
    query.constraints.push_back(*constraint);
  }
  if (objective_->currentIndex() > 0) {
    // The dereference holds because the box was filled with labels that SearchableStat accepts.
    query.objective = batch::Objective{*batch::SearchableStat(ToStd(objectiveStat_->currentText())),
                                       objective_->currentIndex() == 2};
  }
  query.top = static_cast<std::size_t>(top_->value());
  if (arguments.empty()) return Refuse("Name at least one control to vary.", nullptr);
  RowsProblem rows;
  auto axes = PlanRows(arguments, batch::kMaxVariants, "Find", rows);
  if (!axes) return Refuse(rows.text, rows.row < 0 ? nullptr : values[std::size_t(rows.row)]);
  // Made here, from the form as it stands, and shared with the job, so that changes to the form
  // during the search do not reach it through the dialog.
  space_ = std::make_shared<batch::VariantSpace>(form_.ForFile(), std::move(*axes));
  // The bar counts thousandths and not variants, so its range stays the same however many variants
  // there are.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  // The old results name variants by their number in the old space, so they must go as the new one
  // comes in.
  ClearResults();
  status_->setText(QStringLiteral("Searching %L1 variants…").arg(space_->size()));
  SetSearching(true);
  search_.Start([this, query, space = std::shared_ptr<const batch::VariantSpace>(space_)](
                    const BackgroundJob::Run& run) {
    QElapsedTimer clock;
    clock.start();
    batch::BatchOptions options;
    options.stop = run.Stop();
    // Takes the clock and the run by reference, which holds because both outlive the call of
    // SearchVariants below.
    options.progress = [this, &run, &clock](std::size_t done, std::size_t total) {
      if (clock.elapsed() < kProgressEveryMs) return;
      clock.restart();
      // 250 of 2000 variants done gives 125 of 1000. The division is done in doubles, as whole
      // numbers would give 0 until the end.
      const int value =
          static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total));
      run.Post([this, value] { progress_->setValue(value); });
    };
    batch::SearchResult result = batch::SearchVariants(*space, query, options);
    // Posted without a test for a stop: a cancelled search still has its best designs to show, and
    // Finish tells the two apart by `complete`.
    run.Post([this, result = std::move(result)]() mutable { Finish(std::move(result)); });
  });
  return true;
}

// Returns false so that Search can end with it in one step. The edit at fault gets the focus with
// its text selected, ready to be typed over; it is null when the problem belongs to no single
// edit.
bool FindDialog::Refuse(const QString& problem, QLineEdit* edit) {
  ClearResults();
  progress_->reset();
  status_->setText(problem);
  if (edit != nullptr) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
  return false;
}

void FindDialog::ClearResults() {
  // Emptied first, since MarkOutOfDate reads it: with no designs left the mark is hidden.
  result_ = {};
  results_->clear();
  // Clearing the table takes away its items and headings but keeps its size, so the counts are set
  // to 0 as well.
  results_->setRowCount(0);
  results_->setColumnCount(0);
  MarkOutOfDate();
  // Passes on the state as it is, to work out the Apply button anew now that nothing is selected.
  SetSearching(searching_);
}

void FindDialog::Cancel() {
  if (!searching_) return;
  // Asks the job to stop and leaves the flag set: the search counts as running until Finish has
  // its result.
  search_.Cancel();
}

// Closed, the dialog stops its search: the best found so far is shown when
// it is opened again.
void FindDialog::done(int result) {
  Cancel();
  QDialog::done(result);
}

// The result is stored before anything that reads it. The mark is worked out after the search
// because the form may have changed meanwhile, and the signal comes last, when the table and the
// status are in place.
void FindDialog::Finish(batch::SearchResult result) {
  result_ = std::move(result);
  // Before the results are shown, so that selecting the first row can then enable Apply.
  SetSearching(false);
  // A search stopped early shows how far it went.
  if (result_.complete) progress_->setValue(progress_->maximum());
  ShowResults();
  MarkOutOfDate();
  const QString found =
      result_.best.empty() ? QStringLiteral("No design meets every constraint")
                           : QStringLiteral("The best %1 of the designs that meet every constraint")
                                 .arg(result_.best.size());
  status_->setText(result_.complete ? found + u'.'
                                    : found + QStringLiteral(" among those tried before Cancel."));
  emit finished();
}

// The columns are the varied controls and then the twelve stats, so two controls make 14. Cells
// are filled in the same order as the headings.
void FindDialog::ShowResults() {
  QStringList header;
  for (const batch::VariantAxis& axis : space_->Axes()) header.append(VariedHeading(*axis.spec));
  for (const Stat stat : kResultStats) header.append(ToQString(FormatOf(stat).label));
  results_->clear();
  results_->setColumnCount(static_cast<int>(header.size()));
  results_->setHorizontalHeaderLabels(header);
  results_->setRowCount(static_cast<int>(result_.best.size()));
  for (int row = 0; row < results_->rowCount(); ++row) {
    const batch::FoundDesign& found = result_.best[static_cast<std::size_t>(row)];
    int column = 0;
    for (std::size_t axis = 0; axis < space_->Axes().size(); ++axis) {
      // A row is a place among the best and not a variant's number, so the control's value is
      // looked up by the number the design carries.
      results_->setItem(row, column++,
                        new QTableWidgetItem(ShownValue(space_->Value(found.variant, axis))));
    }
    const batch::StatTexts texts = batch::MainLineTexts(found.statblock.lines);
    for (const Stat stat : kResultStats) {
      results_->setItem(row, column++,
                        new QTableWidgetItem(ToQString(texts[static_cast<std::size_t>(stat)])));
    }
  }
  results_->resizeColumnsToContents();
  // The best design is selected at once, which also enables Apply through the selection's signal.
  if (results_->rowCount() > 0) results_->selectRow(0);
}

void FindDialog::SetSearching(bool searching) {
  searching_ = searching;
  searchButton_->setEnabled(!searching);
  cancelButton_->setEnabled(searching);
  // Needs a selected row as well as an idle dialog, so ending a search does not enable it by
  // itself.
  applyButton_->setEnabled(!searching && !results_->selectedItems().isEmpty());
}

QString FindDialog::Status() const {
  return status_->text();
}

// Counts the rows of the table, so it is 0 from the start of a search until its results are shown,
// and also after a refused one.
int FindDialog::ResultCount() const {
  return results_->rowCount();
}

void FindDialog::ApplySelected() {
  const QList<QTableWidgetItem*> selected = results_->selectedItems();
  if (!selected.isEmpty()) Apply(selected.front()->row());
}

void FindDialog::Apply(int row) {
  // Rows outside the list are ignored, which covers a call made before any search or while the
  // results are cleared.
  if (row < 0 || static_cast<std::size_t>(row) >= result_.best.size()) return;
  // Turns the row into the variant's number: the first row may be variant 37 of the space.
  ApplyVariant(*space_, result_.best[static_cast<std::size_t>(row)].variant, form_);
  emit applied();
}

bool FindDialog::OutOfDate() const {
  // With no designs the comparison is skipped, so the space is not touched before the first search
  // has made one.
  return !result_.best.empty() && ChangedSince(*space_, form_);
}

// Runs when the watched form reports a change, when the results are cleared and when a search
// ends.
void FindDialog::MarkOutOfDate() {
  outOfDate_->setVisible(OutOfDate());
}

}  // namespace ferrovane
