/*
 * Plans one or two varied controls into a numbered space of variants, runs the design for them on
 * a worker thread and shows the results as a table and a chart. Explore reads the rows and starts
 * the thread, which posts its results back to Receive on the dialog's thread, where the widgets
 * are filled. The variant's number ties the parts together: it is the index into results_, the
 * table's row and the number a chart point carries. A generation count tells the current run's
 * results from those of a run since replaced.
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
#include <map>

#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "form/design_form.h"
#include "window/qt_text.h"
#include "window/variant_chart.h"

namespace ferrovane {

namespace {

// Enough variants to read as a table and a chart.
constexpr std::size_t kMaxVariants = 100'000;

// The stats the table shows after the varied controls, and the chart can.
constexpr Stat kStats[] = {Stat::Damage, Stat::Acc, Stat::Range, Stat::Weight, Stat::RoF,
                           Stat::Shots,  Stat::ST,  Stat::Bulk,  Stat::Rcl,    Stat::Malf,
                           Stat::Cost,   Stat::LC,  Stat::HP,    Stat::HT,     Stat::DR};

QString Label(Stat stat) {
  return ToQString(FormatOf(stat).label);
}

// What a varied control's value shows: a choice's item, a flag's state.
QString Shown(const FieldValue& value) {
  switch (value.spec->kind) {
    case ControlKind::Choice:
      // A negative choice means no item is chosen, and must not reach the index into the items.
      return value.choice >= 0 ? ToQString(value.spec->items[std::size_t(value.choice)])
                               : QStringLiteral("(none)");
    case ControlKind::Flag:
      return value.flag ? QStringLiteral("on") : QStringLiteral("off");
    case ControlKind::Text:
      break;
  }
  return ToQString(value.text);
}

// Where a value stands along the chart's x: a number edit's number, else
// its place in the axis.
double Along(const FieldValue& value, std::size_t place) {
  // The text "2.5" stands at x = 2.5, whatever its place. A text that is no number, as the fourth
  // value of its axis, stands at 3, its place counted from zero.
  if (value.spec->kind == ControlKind::Text) {
    bool number = false;
    const double x = ToQString(value.text).toDouble(&number);
    if (number) return x;
  }
  return static_cast<double>(place);
}

// Queues the call on the thread of `to`, so a worker can hand over results without touching a
// widget. Qt drops a call still queued when `to` is destroyed.
template <typename Call>
void Post(QObject* to, Call what) {
  QMetaObject::invokeMethod(to, std::move(what), Qt::QueuedConnection);
}

// Each item carries the control's name as its data, apart from the text shown. The empty data of
// "(none)" is what Explore skips and what SetVaried looks up for an axis not given.
QComboBox* ControlBox(bool optional) {
  auto* box = new QComboBox;
  if (optional) box->addItem("(none)", QString());
  for (const ControlSpec& spec : kControls) {
    box->addItem(ToQString(spec.name()) + QStringLiteral(" — ") + ToQString(spec.caption()),
                 ToQString(spec.name()));
  }
  return box;
}

}  // namespace

ExploreDialog::ExploreDialog(DesignForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("ExploreDialog");
  setWindowTitle("Explore Variants");
  auto* layout = new QVBoxLayout(this);
  auto* varied = new QGroupBox("&Vary");
  auto* rows = new QVBoxLayout(varied);
  for (int axis = 0; axis < 2; ++axis) {
    auto* line = new QHBoxLayout;
    QComboBox* control = ControlBox(axis == 1);
    control->setObjectName(axis == 0 ? "FirstControl" : "SecondControl");
    control->setAccessibleName(axis == 0 ? "First control" : "Second control");
    auto* values = new QLineEdit;
    values->setObjectName(axis == 0 ? "FirstValues" : "SecondValues");
    values->setAccessibleName("Values");
    values->setPlaceholderText("1..10, 1..10:0.5, 2,4,8 or all");
    line->addWidget(new QLabel(axis == 0 ? "Along:" : "A line for each:"));
    line->addWidget(control, 2);
    line->addWidget(values, 3);
    rows->addLayout(line);
    controls_.push_back(control);
    values_.push_back(values);
  }
  layout->addWidget(varied);

  auto* bar = new QHBoxLayout;
  chartStat_ = new QComboBox;
  chartStat_->setObjectName("ChartStat");
  chartStat_->setAccessibleName("Chart");
  // Filled in the order of kStats, so that ShowChart can use the box's index as an index into
  // kStats.
  for (const Stat stat : kStats) chartStat_->addItem(Label(stat));
  chartStat_->setCurrentText("Weight");
  auto* chartLabel = new QLabel("&Chart:");
  chartLabel->setBuddy(chartStat_);
  auto* run = new QPushButton("&Explore");
  run->setObjectName("ExploreButton");
  run->setDefault(true);
  auto* apply = new QPushButton("&Apply to the Form");
  apply->setObjectName("ApplyButton");
  auto* close = new QPushButton("C&lose");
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

  auto* split = new QSplitter(Qt::Vertical);
  auto* chartBox = new QWidget;
  chartPlace_ = new QVBoxLayout(chartBox);
  chartPlace_->setContentsMargins(0, 0, 0, 0);
  split->addWidget(chartBox);
  table_ = new QTableWidget;
  table_->setObjectName("VariantTable");
  table_->setAccessibleName("Variants");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  split->addWidget(table_);
  layout->addWidget(split, 1);

  connect(run, &QPushButton::clicked, this, &ExploreDialog::Explore);
  connect(apply, &QPushButton::clicked, this, [this] {
    // Whole rows are selected, one at a time, so any of the selected items gives the row.
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    if (!selected.isEmpty()) Apply(selected.front()->row());
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(table_, &QTableWidget::cellActivated, this, [this](int row) { Apply(row); });
  // Another stat needs no new run: each result keeps all its stat values, and only the chart is
  // drawn again.
  connect(chartStat_, &QComboBox::currentIndexChanged, this, [this] {
    if (!results_.empty()) ShowChart();
  });
  SetVaried({"DamEdit=1..10"});
  resize(900, 680);
}

// Defined here, where VariantChart is a complete type, as the unique_ptr to it needs. run_ is the
// last member declared and so the first destroyed: its thread is stopped and joined before space_,
// which it reads, goes.
ExploreDialog::~ExploreDialog() = default;

void ExploreDialog::SetVaried(const QStringList& axes) {
  for (std::size_t axis = 0; axis < controls_.size(); ++axis) {
    const QString text = axis < std::size_t(axes.size()) ? axes[qsizetype(axis)] : QString();
    // Split at the first equals sign: "DamEdit=1..10" selects DamEdit and puts "1..10" in the
    // values. An axis that is missing or has no sign gets empty data and empty values; a name not
    // found leaves the box with nothing selected.
    const qsizetype equals = text.indexOf(u'=');
    controls_[axis]->setCurrentIndex(
        controls_[axis]->findData(equals < 0 ? QString() : text.left(equals)));
    values_[axis]->setText(equals < 0 ? QString() : text.mid(equals + 1));
  }
}

void ExploreDialog::SetChartStat(const QString& label) {
  chartStat_->setCurrentText(label);
}

bool ExploreDialog::Explore() {
  std::vector<std::string> arguments;
  for (std::size_t axis = 0; axis < controls_.size(); ++axis) {
    const QString name = controls_[axis]->currentData().toString();
    if (name.isEmpty()) continue;
    arguments.push_back((name + u'=' + values_[axis]->text()).toUtf8().toStdString());
  }
  std::string problem;
  // A row that can't be planned returns before anything is replaced, so an earlier run and its
  // results stay as they are.
  auto axes = batch::PlanAxes(arguments, kMaxVariants, "exploration", problem);
  if (!axes) {
    status_->setText(ToQString(problem));
    return false;
  }
  // Assigning an empty jthread asks the old thread to stop and waits for it to end. This must come
  // before space_ is replaced, since that thread holds a plain pointer to the old space.
  run_ = {};
  space_ = std::make_unique<batch::VariantSpace>(form_.ForFile(), std::move(*axes));
  const quint64 generation = ++generation_;
  running_ = true;
  status_->setText(QStringLiteral("Running %L1 variants…").arg(space_->size()));
  run_ = std::jthread([this, generation, space = space_.get()](std::stop_token stop) {
    // Results are appended without looking at the variant number they come with, and their place
    // serves as that number from here on. They must therefore arrive in variant order, one call at
    // a time.
    std::vector<Result> results;
    results.reserve(space->size());
    batch::BatchOptions options;
    options.stop = stop;
    batch::RunVariants<Result>(
        *space,
        [](std::size_t, const DesignInputs&, const Statblock& statblock, Result& out) {
          const batch::StatTexts texts = batch::MainLineTexts(statblock.lines);
          out.values = statblock.values;
          out.texts.clear();
          // One text for each of kStats in its order, then the error if there is one, to match the
          // columns ShowTable sets up.
          for (const Stat stat : kStats) out.texts.push_back(ToQString(texts[std::size_t(stat)]));
          if (statblock.error) out.texts.push_back(ToQString(*statblock.error) + u'.');
        },
        [&results](std::size_t, Result& out) { results.push_back(std::move(out)); }, options);
    // A stopped run has only part of its results, or none, and posts nothing.
    if (stop.stop_requested()) return;
    Post(this, [this, generation, results = std::move(results)]() mutable {
      Receive(generation, std::move(results));
    });
  });
  return true;
}

void ExploreDialog::Receive(quint64 generation, std::vector<Result> results) {
  // Results may already be queued when a new run starts. If run 1 has posted and Explore starts
  // run 2, the call arrives with 1 while generation_ is 2, and is dropped.
  if (generation != generation_) return;
  running_ = false;
  results_ = std::move(results);
  ShowTable();
  ShowChart();
  status_->setText(QStringLiteral("%L1 variants.").arg(results_.size()));
  emit explored();
}

void ExploreDialog::ShowTable() {
  QStringList header;
  for (const batch::VariantAxis& axis : space_->Axes()) header.append(ToQString(axis.spec->name()));
  for (const Stat stat : kStats) header.append(Label(stat));
  header.append("Error");
  // Clears the headers along with the cells, so it comes before the labels are set; the column
  // count comes before them too, as labels beyond the last column are ignored.
  table_->clear();
  table_->setColumnCount(int(header.size()));
  table_->setHorizontalHeaderLabels(header);
  table_->setRowCount(int(results_.size()));
  for (std::size_t variant = 0; variant < results_.size(); ++variant) {
    // The varied controls come first, then the 15 stats, then the error: with two controls,
    // columns 0 and 1, 2 to 16, and 17. A variant without an error leaves its last cell unset.
    int column = 0;
    for (std::size_t axis = 0; axis < space_->Axes().size(); ++axis) {
      table_->setItem(int(variant), column++,
                      new QTableWidgetItem(Shown(space_->Value(variant, axis))));
    }
    for (const QString& text : results_[variant].texts) {
      table_->setItem(int(variant), column++, new QTableWidgetItem(text));
    }
  }
  table_->resizeColumnsToContents();
}

void ExploreDialog::ShowChart() {
  // The chart is made when first needed and then kept; if it can't be made, the next call tries
  // again.
  if (!chart_) {
    QString problem;
    chart_.reset(MakeVariantChart(this, problem));
    if (!chart_) {
      status_->setText(QStringLiteral("No chart: %1").arg(problem));
      return;
    }
    chartPlace_->addWidget(chart_->Widget());
    chart_->picked = [this](int variant) { Apply(variant); };
  }
  const Stat stat = kStats[std::size_t(chartStat_->currentIndex())];
  const batch::VariantAxis& along = space_->Axes().front();
  ChartData data;
  data.title = Label(stat) + QStringLiteral(" by ") + ToQString(along.spec->name());
  data.xTitle = ToQString(along.spec->name());
  data.yTitle = Label(stat);
  const bool second = space_->Axes().size() > 1;
  if (second) {
    data.seriesTitle = ToQString(space_->Axes()[1].spec->name());
    data.title += QStringLiteral(", a line for each ") + data.seriesTitle;
  }
  // Choices and flags have no number to plot: their points stand at the place Along gives, which
  // is the index of their name in xCategories.
  if (along.spec->kind != ControlKind::Text) {
    for (const FieldValue& value : along.values) data.xCategories.append(Shown(value));
  }
  // A line for each value of the second control, in its order.
  std::map<std::size_t, std::size_t> lineOf;
  for (std::size_t variant = 0; variant < results_.size(); ++variant) {
    const std::optional<double> y = SortValue(results_[variant].values, stat);
    // A variant without a number for this stat has no point on the chart, though it keeps its row
    // in the table.
    if (!y) continue;
    const std::size_t line = second ? space_->ValueIndex(variant, 1) : 0;
    auto [at, added] = lineOf.try_emplace(line, data.series.size());
    if (added) {
      data.series.push_back({second ? Shown(space_->Value(variant, 1)) : Label(stat), {}, {}});
    }
    ChartSeries& series = data.series[at->second];
    const std::size_t place = space_->ValueIndex(variant, 0);
    series.points.emplace_back(Along(space_->Value(variant, 0), place), *y);
    // Kept in step with points, one entry for each, so that a point can be traced back to its
    // variant.
    series.variants.push_back(int(variant));
  }
  chart_->Show(data);
}

QString ExploreDialog::Status() const {
  return status_->text();
}

// Counts the rows shown, so it is zero until the first results arrive and keeps the old count
// while a new run is going.
int ExploreDialog::VariantCount() const {
  return table_->rowCount();
}

void ExploreDialog::Apply(int row) {
  if (!space_ || row < 0 || std::size_t(row) >= results_.size()) return;
  ApplyDesign(space_->Inputs(std::size_t(row)), form_);
}

}  // namespace ferrovane
