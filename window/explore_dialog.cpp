/*
 * Lets the user vary one or two of the form's controls, runs the designs that result and shows
 * their stats as a table and a chart. Explore turns the rows into a variant space and starts the
 * work, which builds a list of results of its own and posts it to Receive. Receive fills the table
 * and then the chart, both reading the shared members for the space and the results. A result's
 * position in the list serves as its variant number, its table row and the number a chart point
 * hands to Apply, so the order of the results must not change.
 */
#include "window/explore_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "form/design_form.h"
#include "window/form_accessibility.h"
#include "window/qt_text.h"
#include "window/variant_chart.h"
#include "window/variant_controls.h"

namespace ferrovane {

namespace {

// Enough variants to read as a table and a chart.
constexpr std::size_t kMostShown = 100'000;

// The variants worth a thread of their own: a millisecond or two of runs,
// more than starting and joining the thread costs.
constexpr std::size_t kVariantsPerThread = 1000;

// Few variants run on few threads: every core's thread started for runs of
// a few microseconds each costs more than the runs.
unsigned JobsFor(std::size_t variants) {
  // Rounds up: 1000 variants want one thread, 1001 want two and 2500 want three. The clamp keeps
  // the count between one and what the batch code gives for 0, and makes it one when there are no
  // variants.
  const std::size_t wanted = (variants + kVariantsPerThread - 1) / kVariantsPerThread;
  return static_cast<unsigned>(std::clamp<std::size_t>(wanted, 1, batch::JobsFor(0)));
}

// The stats the table shows after the varied controls, and the chart can,
// with the unit of the number the chart draws (a stat's SortValue) and
// whether that number is always whole.
struct ShownStat {
  Stat stat;
  // Empty, not null, for a stat without a unit, since Titled reads its first character.
  const char* unit;
  bool whole;
};

// The order matters in three places: it gives the order of a result's texts, of the table's
// columns and of the chart's stat box, whose index ShowChart uses to look up the entry here.
constexpr ShownStat kStats[] = {{Stat::Damage, "dice", false},
                                {Stat::Acc, "", true},
                                {Stat::Range, "yards, 1/2D", true},
                                {Stat::Weight, "lbs", false},
                                {Stat::RoF, "shots a second", false},
                                {Stat::Shots, "", true},
                                {Stat::ST, "", true},
                                {Stat::Bulk, "", true},
                                {Stat::Rcl, "", true},
                                {Stat::Malf, "", true},
                                {Stat::Cost, "$", true},
                                {Stat::LC, "", true},
                                {Stat::HP, "", true},
                                {Stat::HT, "", true},
                                {Stat::DR, "", true}};

// The units of the number edits that have one, as the form's hints give it.
struct ControlUnit {
  ControlId id;
  const char* unit;
};

// A control missing here gets an empty unit from UnitOf, so its axis title is the bare name.
constexpr ControlUnit kControlUnits[] = {{ControlId::DamEdit, "dice"}};

QString Label(Stat stat) {
  return ToQString(FormatOf(stat).label);
}

// An axis' title: the name, and its unit where it has one.
QString Titled(const QString& name, const char* unit) {
  // With the unit "dice" a name such as "Damage" becomes "Damage (dice)"; with an empty unit it
  // stays "Damage".
  return *unit == '\0' ? name : QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(unit));
}

const char* UnitOf(const ControlSpec& spec) {
  for (const ControlUnit& unit : kControlUnits) {
    if (unit.id == spec.id) return unit.unit;
  }
  return "";
}

// Judges the text and not the number: "2" is whole, while "2.5" and "2.0" are not, and one such
// value makes the answer false.
bool AllWhole(const batch::VariantAxis& axis) {
  return std::all_of(axis.values.begin(), axis.values.end(), [](const FieldValue& value) {
    bool whole = false;
    ToQString(value.text).toLongLong(&whole);
    return whole;
  });
}

// Where a value stands along the chart's x: a number edit's number, else
// its place in the axis.
double Along(const FieldValue& value, std::size_t place) {
  if (value.spec->kind == ControlKind::Text) {
    bool number = false;
    const double x = ToQString(value.text).toDouble(&number);
    // A text that is no number falls through to its place, so the point still gets an x.
    if (number) return x;
  }
  return static_cast<double>(place);
}

}  // namespace

ExploreDialog::ExploreDialog(DesignForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("ExploreDialog");
  setWindowTitle("Explore Variants");
  auto* layout = new QVBoxLayout(this);
  auto* varied = new QGroupBox("&Vary");
  auto* rows = new QVBoxLayout(varied);
  // Both rows are built alike; the first is the control along the chart, the second the one that
  // draws the lines.
  for (int axis = 0; axis < 2; ++axis) {
    auto* line = new QHBoxLayout;
    QComboBox* control = VariedControlBox(axis == 1);
    control->setObjectName(axis == 0 ? "FirstControl" : "SecondControl");
    control->setAccessibleName(axis == 0 ? "First control" : "Second control");
    control->setToolTip(axis == 0 ? "The control along the chart"
                                  : "A control whose every value draws a line of its own");
    auto* values = new QLineEdit;
    values->setObjectName(axis == 0 ? "FirstValues" : "SecondValues");
    values->setAccessibleName(axis == 0 ? "First control's values" : "Second control's values");
    values->setToolTip("The values the control takes");
    values->setPlaceholderText("1..10, 1..10:0.5, 2,4,8 or all");
    auto* label = new QLabel(axis == 0 ? "Al&ong:" : "A line for eac&h:");
    label->setBuddy(control);
    line->addWidget(label);
    line->addWidget(control, 2);
    line->addWidget(values, 3);
    rows->addLayout(line);
    // The two lists grow together, so the same index gives a row's control and its values.
    controls_.push_back(control);
    values_.push_back(values);
  }
  layout->addWidget(varied);

  auto* bar = new QHBoxLayout;
  chartStat_ = new QComboBox;
  chartStat_->setObjectName("ChartStat");
  chartStat_->setAccessibleName("Chart");
  chartStat_->setToolTip("The stat the chart shows against the first control");
  // Added in the order of the stats' array, with nothing else in the box, so that the box's index
  // is also the array's.
  for (const ShownStat& shown : kStats) chartStat_->addItem(Label(shown.stat));
  chartStat_->setCurrentText("Weight");
  auto* chartLabel = new QLabel("&Chart:");
  chartLabel->setBuddy(chartStat_);
  auto* run = new QPushButton("&Explore");
  run->setObjectName("ExploreButton");
  run->setToolTip("Runs every variant and shows them in the table and the chart");
  // Enter in one of the value edits therefore runs the variants.
  run->setDefault(true);
  auto* apply = new QPushButton("&Apply to the Form");
  apply->setObjectName("ApplyButton");
  apply->setToolTip("Makes the variant picked in the table the form's, as one step");
  auto* close = new QPushButton("C&lose");
  close->setToolTip("Closes the dialog");
  bar->addWidget(run);
  bar->addWidget(chartLabel);
  bar->addWidget(chartStat_);
  bar->addStretch();
  bar->addWidget(apply);
  bar->addWidget(close);
  layout->addLayout(bar);
  status_ = new QLabel;
  status_->setObjectName("ExploreStatus");
  status_->setWordWrap(true);
  layout->addWidget(status_);
  outOfDate_ = OutOfDateLabel("Explore");
  layout->addWidget(outOfDate_);

  split_ = new QSplitter(Qt::Vertical);
  QSplitter* split = split_;
  auto* chartBox = new QWidget;
  // Empty until ShowChart adds the chart's widget with the first results.
  chartPlace_ = new QVBoxLayout(chartBox);
  chartPlace_->setContentsMargins(0, 0, 0, 0);
  split->addWidget(chartBox);
  table_ = new QTableWidget;
  table_->setObjectName("VariantTable");
  table_->setAccessibleName("Variants");
  table_->setAccessibleDescription("The variants, a row each; Enter applies one");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  split->addWidget(table_);
  // The chart and the table share the dialog's height, and its growth.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  split->setObjectName("ExploreSplitter");
  layout->addWidget(split, 1);

  connect(run, &QPushButton::clicked, this, &ExploreDialog::Explore);
  connect(apply, &QPushButton::clicked, this, [this] {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    // A whole row is selected at a time, so the row of any selected cell is the row wanted.
    if (!selected.isEmpty()) Apply(selected.front()->row());
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(table_, &QTableWidget::cellActivated, this, [this](int row) { Apply(row); });
  connect(chartStat_, &QComboBox::currentIndexChanged, this, [this] {
    // Before the first results there is nothing to draw, and ShowChart reads the space's first
    // axis, which needs a space.
    if (!results_.empty()) ShowChart();
  });
  // Comes after the loop that makes the rows, as SetVaried fills the rows in the lists. With one
  // axis given, the second row is left without a control.
  SetVaried({"DamEdit=1..10"});
  WatchForm(form_, this, [this] { MarkOutOfDate(); });
  resize(900, 680);
}

// Defined here because the header just declares VariantChart, and the unique_ptr to it needs the
// whole type to delete it.
ExploreDialog::~ExploreDialog() = default;

// Splits each text at its first equals sign: "DamEdit=1..10" selects the control whose data is
// "DamEdit" and writes "1..10" beside it. A row with no text, or one without the sign, has its
// values cleared. Texts beyond the rows are ignored.
void ExploreDialog::SetVaried(const QStringList& axes) {
  for (std::size_t axis = 0; axis < controls_.size(); ++axis) {
    const QString text = axis < std::size_t(axes.size()) ? axes[qsizetype(axis)] : QString();
    const qsizetype equals = text.indexOf(u'=');
    controls_[axis]->setCurrentIndex(
        controls_[axis]->findData(equals < 0 ? QString() : text.left(equals)));
    values_[axis]->setText(equals < 0 ? QString() : text.mid(equals + 1));
  }
}

void ExploreDialog::SetChartStat(const QString& label) {
  chartStat_->setCurrentText(label);
}

// Plans the rows first, so that a refused plan leaves the space, the table and the chart as they
// were. True means that the run was started; the results come through Receive.
bool ExploreDialog::Explore() {
  std::vector<std::string> arguments;
  for (std::size_t axis = 0; axis < controls_.size(); ++axis) {
    const QString name = controls_[axis]->currentData().toString();
    // A row without a control takes no part, which is how one control alone is varied.
    if (name.isEmpty()) continue;
    arguments.push_back((name + u'=' + values_[axis]->text()).toUtf8().toStdString());
  }
  RowsProblem problem;
  auto axes = PlanRows(arguments, kMostShown, "Explore", problem);
  if (!axes) {
    status_->setText(problem.text);
    // A problem that belongs to no single row has a negative row and leaves the focus where it is.
    if (problem.row >= 0) {
      values_[std::size_t(problem.row)]->setFocus(Qt::OtherFocusReason);
      values_[std::size_t(problem.row)]->selectAll();
    }
    return false;
  }
  // A new space for each run, made before the work starts: the work reads the space it shares and
  // not the form, which the user may go on changing.
  space_ = std::make_shared<batch::VariantSpace>(form_.ForFile(), std::move(*axes));
  running_ = true;
  status_->setText(QStringLiteral("Running %L1 variants…").arg(space_->size()));
  auto work = [this, space = std::shared_ptr<const batch::VariantSpace>(space_)](
                  const BackgroundJob::Run& run) {
    std::vector<Result> results;
    results.reserve(space->size());
    batch::BatchOptions options;
    options.stop = run.Stop();
    options.jobs = JobsFor(space->size());
    // The first callback turns a statblock into what the dialog shows, the second collects it. The
    // second ignores the variant's number and appends, so it counts on being called in the order
    // of the variants; ShowTable and ShowChart take the position for the number.
    batch::RunVariants<Result>(
        *space,
        [](std::size_t, const DesignInputs&, const Statblock& statblock, Result& out) {
          const batch::StatTexts texts = batch::MainLineTexts(statblock.lines);
          out.values = statblock.values;
          // An `out` that comes with texts in it must not keep them: they would push this
          // variant's texts into the wrong columns.
          out.texts.clear();
          for (const ShownStat& shown : kStats) {
            out.texts.push_back(ToQString(texts[std::size_t(shown.stat)]));
          }
          // Appended after the last stat, the message falls under the "Error" heading. A variant
          // without an error has one text fewer, and its last cell stays empty.
          if (statblock.error) out.texts.push_back(ToQString(*statblock.error) + u'.');
        },
        [&results](std::size_t, Result& out) { results.push_back(std::move(out)); }, options);
    // A stopped run may hold just some of the variants, so it posts nothing.
    if (run.Stop().stop_requested()) return;
    // The lambda is mutable so that it can move the captured results on, instead of copying a list
    // that may hold 100,000 of them.
    run.Post([this, results = std::move(results)]() mutable { Receive(std::move(results)); });
  };
  // A few variants take less than a thread's start: they run here, and their
  // results come as a thread's would.
  if (space_->size() <= kVariantsPerThread) {
    // The limit matches JobsFor: up to 1000 variants it gives one job, so no second thread would
    // share the work.
    run_.RunHere(work);
  } else {
    run_.Start(std::move(work));
  }
  return true;
}

// Closed, the dialog drops its run: the table shows only whole runs.
void ExploreDialog::done(int result) {
  // The Close button and Escape end here too, through QDialog's reject. Clearing the flag lets
  // Running tell at once that no results are to come.
  if (running_) {
    run_.Drop();
    running_ = false;
    status_->setText(QStringLiteral("Stopped before every variant had run."));
  }
  QDialog::done(result);
}

// The results are stored first, as the steps after it read them. The form may have changed during
// the run, so the mark is worked out again here. The signal comes last, when its receivers can
// read the table and the status.
void ExploreDialog::Receive(std::vector<Result> results) {
  running_ = false;
  results_ = std::move(results);
  ShowTable();
  ShowChart();
  MarkOutOfDate();
  status_->setText(QStringLiteral("%L1 variants.").arg(results_.size()));
  emit explored();
}

// The columns are the varied controls, the stats and the error, in the order in which the cells
// are filled below. One varied control gives 1 + 15 + 1 = 17 columns, two give 18.
void ExploreDialog::ShowTable() {
  QStringList header;
  for (const batch::VariantAxis& axis : space_->Axes()) header.append(VariedHeading(*axis.spec));
  for (const ShownStat& shown : kStats) header.append(Label(shown.stat));
  header.append("Error");
  table_->clear();
  // The count is set before the labels because the table drops labels beyond its columns.
  table_->setColumnCount(int(header.size()));
  table_->setHorizontalHeaderLabels(header);
  table_->setRowCount(int(results_.size()));
  for (std::size_t variant = 0; variant < results_.size(); ++variant) {
    int column = 0;
    for (std::size_t axis = 0; axis < space_->Axes().size(); ++axis) {
      table_->setItem(int(variant), column++,
                      new QTableWidgetItem(ShownValue(space_->Value(variant, axis))));
    }
    for (const QString& text : results_[variant].texts) {
      table_->setItem(int(variant), column++, new QTableWidgetItem(text));
    }
  }
  table_->resizeColumnsToContents();
}

void ExploreDialog::ShowChart() {
  // Made once and kept for later runs. When it cannot be made the pointer stays null, and the next
  // call tries again.
  if (!chart_) {
    QString problem;
    chart_.reset(MakeVariantChart(this, problem));
    if (!chart_) {
      status_->setText(QStringLiteral("No chart: %1").arg(problem));
      return;
    }
    chartPlace_->addWidget(chart_->Widget());
    // The chart comes with the first results: half the room is its.
    const int room = split_->height() - split_->handleWidth();
    // The second size takes the remainder, so the two add up to the room: 501 gives 250 and 251.
    split_->setSizes({room / 2, room - room / 2});
    // Variant numbers are table rows here, so the chart's number goes to Apply as it is.
    chart_->picked = [this](int variant) { Apply(variant); };
  }
  const ShownStat& shown = kStats[std::size_t(chartStat_->currentIndex())];
  const Stat stat = shown.stat;
  const batch::VariantAxis& along = space_->Axes().front();
  ChartData data;
  data.xName = ControlCaption(*along.spec);
  data.yName = Label(stat);
  data.title = data.yName + QStringLiteral(" by ") + data.xName;
  data.xTitle = Titled(data.xName, UnitOf(*along.spec));
  data.yTitle = Titled(data.yName, shown.unit);
  data.yWhole = shown.whole;
  const bool second = space_->Axes().size() > 1;
  if (second) {
    data.seriesTitle = ControlCaption(*space_->Axes()[1].spec);
    data.title += QStringLiteral(", a line for each ") + data.seriesTitle;
  }
  // A control that is not a number edit has its values named as categories, and Along places its
  // points by index. A number edit has a scale of numbers instead, which is told whether all of
  // them are whole.
  if (along.spec->kind != ControlKind::Text) {
    for (const FieldValue& value : along.values) data.xCategories.append(ShownValue(value));
  } else {
    data.xWhole = AllWhole(along);
  }
  // A line for each value of the second control, in its order.
  std::map<std::size_t, std::size_t> lineOf;
  // The map leads from a value of the second control to its line's position in the series. The two
  // can differ: if no variant with the first value has a number for the stat, that value gets no
  // line, and the second value's line is number 0.
  for (std::size_t variant = 0; variant < results_.size(); ++variant) {
    const std::optional<double> y = SortValue(results_[variant].values, stat);
    // A variant without a number for the stat leaves a gap: it has a row in the table but no
    // point.
    if (!y) continue;
    const std::size_t line = second ? space_->ValueIndex(variant, 1) : 0;
    // The size before the push is the position the new line will have. For a value seen before,
    // nothing is inserted and `at` is its existing entry.
    auto [at, added] = lineOf.try_emplace(line, data.series.size());
    if (added) {
      data.series.push_back({second ? ShownValue(space_->Value(variant, 1)) : data.yName, {}, {}});
    }
    ChartSeries& series = data.series[at->second];
    const std::size_t place = space_->ValueIndex(variant, 0);
    series.points.emplace_back(Along(space_->Value(variant, 0), place), *y);
    // Kept beside the points, one for one, because skipped variants and several lines make a
    // point's index differ from its variant's number.
    series.variants.push_back(int(variant));
  }
  chart_->Show(data);
}

QString ExploreDialog::Status() const {
  return status_->text();
}

// Counts the rows shown: 0 before the first results, and during a later run still the count of the
// results in the table.
int ExploreDialog::VariantCount() const {
  return table_->rowCount();
}

// Reached from the button, from a row activated in the table and from a point picked in the chart.
// A row below 0 or past the results does nothing, and neither does a call before the first run.
void ExploreDialog::Apply(int row) {
  if (!space_ || row < 0 || std::size_t(row) >= results_.size()) return;
  ApplyVariant(*space_, std::size_t(row), form_);
  emit applied();
}

bool ExploreDialog::OutOfDate() const {
  // The test for results comes first: without any there is nothing to mark, and the space may
  // still be null.
  return !results_.empty() && ChangedSince(*space_, form_);
}

void ExploreDialog::MarkOutOfDate() {
  outOfDate_->setVisible(OutOfDate());
}

}  // namespace ferrovane
