/*
 * Runs the table of a folder's design files and what the user does with its rows. Rows pass from
 * the model through the proxy, which sorts and filters them, to the view, while the model's
 * progress and loaded signals drive the bar, a postponed sort and the column widths. Copy, export
 * and trash turn the selection into model rows or paths; printing and PDF load and run the
 * selected files again, then lay them out. Dialogs are functions set from outside, and an action
 * whose dialog is unset does nothing. Row numbers of the view and of the model differ, so one must
 * be mapped before it is used as the other.
 */
#include "window/armoury_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "design/run_design.h"
#include "formats/design_code.h"
#include "formats/design_file.h"
#include "formats/statblock_formats.h"
#include "formats/text_table.h"
#include "formats/user_file.h"
#include "print/sheet_paint.h"
#include "print/table_layout.h"
#include "window/native_path.h"
#include "window/print_options.h"
#include "window/qt_text.h"
#include "window/statblock_printing.h"
#include "window/trash.h"

namespace ferrovane {

namespace {

// Names under which QSettings keeps the user's choices between sessions: the first holds the
// titles of the hidden columns, the second a bool. A changed name would lose what is stored.
constexpr auto kHiddenColumnsKey = "armoury/hiddenColumns";
constexpr auto kRecursiveKey = "armoury/recursive";
// The bar follows a load at most this often.
constexpr int kProgressEveryMs = 100;
// A run of this many rows or more sorts the table once, at its end.
constexpr int kRowsSortedAtTheEnd = 1000;

// The selection's export types, as the catalogue offers them.
std::vector<const StatblockFormatRow*> SelectionTypes() {
  // The pointers lead into the catalogue's own rows, so those rows must outlive the list. The
  // catalogue's order is kept, and ExportSelection takes the first type as its default.
  std::vector<const StatblockFormatRow*> types;
  for (const StatblockFormatRow& row : StatblockFormats()) {
    if (row.selection) types.push_back(&row);
  }
  return types;
}

// ExportSelection also finds the chosen type by comparing this text, so two types with the same
// filter could not be told apart.
QString Filter(const StatblockFormatRow* type) {
  return ToQString(type->filter);
}

std::string ToStd(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace

// Compares the prepared sort keys, not the cells' text. The indexes are those of the source model,
// so their rows go straight to Row(); the cast holds as long as the proxy's source is an
// ArmouryModel, as the dock's constructor sets it.
bool ArmouryProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto& model = static_cast<const ArmouryModel&>(*sourceModel());
  const auto column = static_cast<std::size_t>(left.column());
  const batch::SortKey& a = model.Row(left.row()).keys[column];
  const batch::SortKey& b = model.Row(right.row()).keys[column];
  // Rows without a value (a file that is no design, a stat a stopped run
  // never reached) come after the others whichever way the column is sorted.
  const bool aNone = a.group == batch::SortKey::Group::None;
  // Applies when exactly one of the two has no value. Qt turns this comparison round for a
  // descending sort, so the answer has to turn with it: with a empty, ascending gives true !=
  // true, false, and a goes after b; descending gives false != true, true, and the "lesser" a
  // again goes last.
  if (aNone != (b.group == batch::SortKey::Group::None)) {
    return (sortOrder() == Qt::AscendingOrder) != aNone;
  }
  if (const int order = batch::CompareSortKeys(a, b); order != 0) return order < 0;
  // Ties keep the order of the files.
  return left.row() < right.row();
}

// Filters again even when the text is the same as before. The loaded handler relies on that to
// filter rows whose names have changed, so don't return early on an equal text.
void ArmouryProxyModel::SetFilterText(const QString& text) {
  filterText_ = text;
  invalidateFilter();
}

// Matches the text literally, in either case, against what the name and file cells display. Both
// columns count even while they are hidden, so a row can stay for a text the user doesn't see in
// it.
bool ArmouryProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (filterText_.isEmpty()) return true;
  for (const ArmouryColumn column : {ArmouryColumn::Name, ArmouryColumn::File}) {
    const QModelIndex index =
        sourceModel()->index(sourceRow, static_cast<int>(column), sourceParent);
    if (index.data().toString().contains(filterText_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

ArmouryDock::ArmouryDock(QWidget* parent)
    : QDockWidget("Armoury", parent),
      folderLabel_(new QLabel),
      recursive_(new QCheckBox("&Subfolders")),
      filter_(new QLineEdit),
      progress_(new QProgressBar),
      view_(new QTableView) {
  setObjectName("ArmouryDock");
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  auto* bar = new QHBoxLayout;
  folderLabel_->setObjectName("ArmouryFolder");
  folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  recursive_->setObjectName("ArmouryRecursive");
  recursive_->setToolTip("The designs of the folder's subfolders too");
  // Set before toggled is connected below, so restoring the choice neither writes the setting back
  // nor makes the model load.
  recursive_->setChecked(QSettings().value(kRecursiveKey, false).toBool());
  filter_->setObjectName("ArmouryFilter");
  filter_->setPlaceholderText("Filter by name or file");
  filter_->setClearButtonEnabled(true);
  filter_->setAccessibleName("Filter");
  filter_->setAccessibleDescription("Keeps the rows whose name or file holds the text");
  bar->addWidget(folderLabel_, 1);
  bar->addWidget(recursive_);
  bar->addWidget(filter_, 1);
  layout->addLayout(bar);
  progress_->setObjectName("ArmouryProgress");
  progress_->setAccessibleName("Armoury progress");
  progress_->setAccessibleDescription("How many of the folder's designs have run");
  progress_->setVisible(false);
  layout->addWidget(progress_);
  view_->setObjectName("ArmouryView");
  view_->setAccessibleName("Armoury");
  view_->setAccessibleDescription("The folder's designs, a row each; Enter opens one in the form");
  layout->addWidget(view_);
  setWidget(body);

  proxy_.setSourceModel(&model_);
  proxy_.setSortRole(Qt::DisplayRole);
  proxy_.setDynamicSortFilter(true);
  view_->setModel(&proxy_);
  view_->setSortingEnabled(true);
  view_->sortByColumn(static_cast<int>(ArmouryColumn::File), Qt::AscendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for the rows, a line of text and 6 pixels, spares the view measuring the
  // contents of each row.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->horizontalHeader()->setStretchLastSection(true);
  // The view's own actions, added at the end of this constructor, are its context menu, in the
  // order they are added.
  view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Must follow setModel: until the view has its model, the header has no sections to hide.
  RestoreHiddenColumns();

  connect(filter_, &QLineEdit::textChanged, &proxy_, &ArmouryProxyModel::SetFilterText);
  connect(recursive_, &QCheckBox::toggled, this, [this](bool on) {
    QSettings().setValue(kRecursiveKey, on);
    // With no folder open the choice is just stored; OpenFolder reads the box when a folder comes.
    if (model_.Folder().isEmpty()) return;
    // Other files, other widths: the columns fit the new rows' cells.
    fitColumns_ = true;
    model_.SetFolder(model_.Folder(), on);
  });
  // Serves a double click or whatever else activates a row on the platform. Return doesn't arrive
  // here as well: the event filter takes it for the open action, so the file isn't opened twice.
  connect(view_, &QTableView::activated, this, [this] { OpenCurrent(); });
  connect(view_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
          &ArmouryDock::ShowColumnMenu);
  // The columns fit the rows in view, not every row of a large folder.
  view_->horizontalHeader()->setResizeContentsPrecision(0);
  // Limits how often the bar moves: ShowProgress starts the timer and keeps the newest count.
  // Deliveries at 0, 30 and 60 ms move the bar once, at about 100 ms, to the count of the third.
  progressTimer_.setSingleShot(true);
  progressTimer_.setInterval(kProgressEveryMs);
  connect(&progressTimer_, &QTimer::timeout, this, [this] { progress_->setValue(progressDone_); });
  connect(&model_, &ArmouryModel::progress, this, &ArmouryDock::ShowProgress);
  connect(&model_, &ArmouryModel::statusMessage, this, &ArmouryDock::statusMessage);
  connect(&model_, &ArmouryModel::loaded, this, [this] {
    // A timeout still pending would otherwise move the bar after the load has ended.
    progressTimer_.stop();
    progress_->hide();
    // Sorted once, the rows all there, and filtered again by the names
    // they now show.
    if (!proxy_.dynamicSortFilter()) {
      // Switching this on sorts at once but doesn't run the filter again, hence the same text set
      // once more on the next line.
      proxy_.setDynamicSortFilter(true);
      if (!filter_->text().isEmpty()) proxy_.SetFilterText(filter_->text());
    }
    // A new folder's columns fit its cells; later the user's widths stay.
    if (std::exchange(fitColumns_, false)) view_->resizeColumnsToContents();
  });

  // Adds a command to the view's actions, which feed both the context menu and ActionOfKey. The
  // shortcut's context is the table itself, so Delete pressed in the filter edits the text there
  // and doesn't ask to trash files.
  const auto add = [this](const char* name, const QString& text, const QKeySequence& keys,
                          void (ArmouryDock::*command)()) {
    auto* action = new QAction(text, view_);
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, command);
    view_->addAction(action);
  };
  view_->installEventFilter(this);
  filter_->installEventFilter(this);
  add("ArmouryOpenAction", "&Open in the Form", QKeySequence(Qt::Key_Return),
      &ArmouryDock::OpenCurrent);
  add("ArmouryCopyAction", "&Copy", QKeySequence::Copy, &ArmouryDock::CopySelection);
  add("ArmouryExportAction", "&Export Selection…", {}, &ArmouryDock::ExportSelection);
  add("ArmouryPrintAction", "&Print Selection…", {}, &ArmouryDock::PrintSelection);
  add("ArmouryPreviewAction", "Print Pre&view of the Selection…", {},
      &ArmouryDock::PreviewSelection);
  add("ArmouryPdfAction", "Save Selection as P&DF…", {}, &ArmouryDock::SaveSelectionPdf);
  add("ArmouryTrashAction", "Move to &Trash…", QKeySequence::Delete, &ArmouryDock::TrashSelection);
}

namespace {

// Finds the first enabled action with this very key and modifiers, or null. A disabled action
// doesn't match, so its key goes on to the widget.
QAction* ActionOfKey(const QWidget& widget, const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  for (QAction* action : widget.actions()) {
    if (action->isEnabled() && action->shortcuts().contains(pressed)) return action;
  }
  return nullptr;
}

}  // namespace

// A key of the table arrives in two steps. Qt first sends ShortcutOverride, and accepting it makes
// Qt deliver the key to the table as a KeyPress, not as a shortcut of the window. The command is
// triggered at the KeyPress alone, or it would run twice. Returning true keeps the view from
// handling the key too.
bool ArmouryDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    if (QAction* action = ActionOfKey(*view_, *static_cast<QKeyEvent*>(event))) {
      event->accept();
      if (event->type() == QEvent::KeyPress) action->trigger();
      return true;
    }
  }
  // The event's type is checked before the cast, since other events are no QKeyEvent. With no rows
  // shown, Down is left to the line edit and the focus stays in the filter.
  if (watched == filter_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && proxy_.rowCount() > 0) {
    view_->setFocus(Qt::TabFocusReason);
    view_->setCurrentIndex(proxy_.index(0, 0));
    return true;
  }
  return QDockWidget::eventFilter(watched, event);
}

// A count of 0 marks the start of a run and sets up the bar; later counts are just noted for the
// timer. A run of no files leaves the bar hidden.
void ArmouryDock::ShowProgress(int done, int total) {
  if (done == 0) {
    progress_->setRange(0, total);
    progress_->setValue(0);
    progress_->setVisible(total > 0);
    // Many rows to come: each delivery would sort the table again, and
    // the bar would be drawn for each.
    if (total >= kRowsSortedAtTheEnd) proxy_.setDynamicSortFilter(false);
    return;
  }
  progressDone_ = done;
  // Starting a running QTimer begins its interval anew, so without this check deliveries less than
  // 100 ms apart would keep putting the bar off.
  if (!progressTimer_.isActive()) progressTimer_.start();
}

// The dock may be closed or behind another tab, so it is shown and raised before the focus moves.
// Selecting the old text lets typing replace it.
void ArmouryDock::FocusFilter() {
  show();
  raise();
  filter_->setFocus(Qt::ShortcutFocusReason);
  filter_->selectAll();
}

void ArmouryDock::OpenFolder(const QString& folder) {
  folderLabel_->setText(QFileInfo(folder).absoluteFilePath());
  // Set before SetFolder, so that the flag stands by the time the new folder's loaded signal
  // comes.
  fitColumns_ = true;
  model_.SetFolder(folder, recursive_->isChecked());
  show();
  raise();
}

// Opens the current row, the one with the keyboard's focus, however many are selected. The path is
// read through the proxy as bytes, not as display text, and goes into the signal unchanged.
void ArmouryDock::OpenCurrent() {
  const QModelIndex current = view_->currentIndex();
  if (current.isValid()) {
    emit openRequested(current.data(ArmouryModel::kPathRole).toByteArray().toStdString());
  }
}

// Gives the selected rows as model rows in the order the table shows them. The selection lists
// rows in no dependable order, so the view's rows are sorted first and mapped afterwards: view
// rows 5 and 2 become 2 and 5, then perhaps model rows 40 and 7, and stay in that order. Sorting
// after the mapping would give the model's order.
std::vector<int> ArmouryDock::SelectedSourceRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  std::ranges::sort(rows);
  for (int& row : rows) row = proxy_.mapToSource(proxy_.index(row, 0)).row();
  return rows;
}

// Walks the header from left to right and returns the model's column numbers, so a header showing
// columns 2, 0, 1 with 0 hidden gives 2, 1. Exports and the printed table then have the columns as
// on screen.
std::vector<int> ArmouryDock::VisibleColumns() const {
  std::vector<int> columns;
  const QHeaderView* header = view_->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (!header->isSectionHidden(column)) columns.push_back(column);
  }
  return columns;
}

std::vector<std::string> ArmouryDock::SelectedFiles() const {
  std::vector<std::string> files;
  for (const int row : SelectedSourceRows()) files.push_back(model_.Row(row).path);
  return files;
}

namespace {

// Header and rows are built from the same column list, so each row has as many cells as there are
// titles. The rows are model rows, as SelectedSourceRows gives them.
TextTable SelectionTable(const ArmouryModel& model, const std::vector<int>& rows,
                         const std::vector<int>& columns) {
  TextTable table;
  for (const int column : columns) table.header.push_back(ToStd(ArmouryModel::ColumnTitle(column)));
  for (const int row : rows) {
    std::vector<std::string>& cells = table.rows.emplace_back();
    for (const int column : columns) {
      cells.push_back(ToStd(model.Row(row).cells[static_cast<std::size_t>(column)]));
    }
  }
  return table;
}

}  // namespace

QString ArmouryDock::SelectionMarkdown() const {
  return QString::fromStdString(
      MarkdownTable(SelectionTable(model_, SelectedSourceRows(), VisibleColumns())));
}

QString ArmouryDock::SelectionCells() const {
  return QString::fromStdString(
      TabSeparated(SelectionTable(model_, SelectedSourceRows(), VisibleColumns())));
}

// The plain text pastes into a spreadsheet as cells; an editor that takes
// Markdown gets the table.
void ArmouryDock::CopySelection() {
  // With nothing selected the clipboard keeps what it holds.
  if (view_->selectionModel()->selectedRows().isEmpty()) return;
  auto* data = new QMimeData;
  data->setText(SelectionCells());
  data->setData(QStringLiteral("text/markdown"), SelectionMarkdown().toUtf8());
  // The clipboard takes ownership of the data, so it must not be deleted here.
  QApplication::clipboard()->setMimeData(data);
}

void ArmouryDock::ExportSelection() {
  const std::vector<int> rows = SelectedSourceRows();
  if (rows.empty() || !chooseExport_) return;
  const std::vector<const StatblockFormatRow*> types = SelectionTypes();
  QStringList filters;
  for (const StatblockFormatRow* type : types) filters.append(Filter(type));
  // Passed to the chooser as the filter to start with, and changed by it to the one the user
  // picked. The catalogue must offer at least one selection type, or there would be no first
  // filter.
  QString filter = filters.front();
  QString path = chooseExport_(filters.join(";;"), filter);
  if (path.isEmpty()) return;
  std::vector<StatblockFormat> offered;
  for (const StatblockFormatRow* type : types) offered.push_back(type->format);
  // A filter text that matches no type falls back to the first type.
  const auto chosen = std::ranges::find_if(
      types, [&filter](const StatblockFormatRow* type) { return filter == Filter(type); });
  const ExportFile file = FormatForFileName(
      path.toStdString(), offered, (chosen == types.end() ? types.front() : *chosen)->format);
  // The path from FormatForFileName replaces the typed one for both the writing and the message,
  // as it may differ from what was typed.
  path = QString::fromStdString(file.path);
  // Every catalogue row marked for selection therefore needs a table function that turns the table
  // into the file's content.
  const std::string content =
      FormatRow(file.format).table(SelectionTable(model_, rows, VisibleColumns()));
  if (WriteFile(path, QByteArray::fromStdString(content))) {
    emit statusMessage(QStringLiteral("Exported %1 to %2")
                           .arg(rows.size() == 1 ? QStringLiteral("1 row")
                                                 : QStringLiteral("%1 rows").arg(rows.size()),
                                QFileInfo(path).fileName()));
  }
}

// Returns true once the file is written. A failure is told to the user here, so callers just leave
// out their success message. The content goes over with its length, so zero bytes in a PDF don't
// cut it short.
bool ArmouryDock::WriteFile(const QString& path, const QByteArray& content) {
  const auto failure = WriteUserFile(QFile::encodeName(path).toStdString(),
                                     std::string_view(content.constData(), content.size()));
  if (!failure) return true;
  if (showError_) {
    showError_(QStringLiteral("Cannot write %1:\n%2")
                   .arg(QFileInfo(path).fileName(), ToQString(*failure)));
  }
  return false;
}

// Reads each selected file from disk and runs it on the calling thread, so the cards show the file
// as it is now. A file that fails to load still gets an entry: SelectionSheet pairs entries with
// selected rows by position.
std::vector<ArmouryDock::Selected> ArmouryDock::SelectedStatblocks() const {
  std::vector<Selected> selected;
  for (const std::string& path : SelectedFiles()) {
    const DesignFile design = LoadDesignFile(path);
    Selected& one = selected.emplace_back();
    // Cuts the last suffix alone, so "pike.v2.json" gives "pike.v2".
    one.untitled = QFileInfo(ShownFileName(path)).completeBaseName();
    if (design.error) {
      // A file that is no design prints as a card of its name and why.
      one.statblock.lines.AppendHeader(ToStd(ShownFileName(path)), "?");
      one.statblock.error = design.error->message;
    } else {
      one.statblock = RunDesign(design.inputs);
      one.code = QString::fromStdString(DesignCode(design.inputs));
    }
  }
  return selected;
}

namespace {

QString CardCount(std::size_t cards) {
  return cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards);
}

}  // namespace

// Reads the print options on each call, so a preview that asks for the sheet again gets the
// options as they then stand. The table takes its cells from the model and its notes from the
// designs just run; the cards come wholly from the latter.
print::Sheet ArmouryDock::SelectionSheet(const std::vector<Selected>& selected,
                                         const QPageSize& paper) const {
  const PrintChoices choices = LoadPrintChoices();
  if (choices.table) {
    const std::vector<int> columns = VisibleColumns();
    print::WeaponTable table;
    for (const int column : columns) table.header.push_back(ArmouryModel::ColumnTitle(column));
    const std::vector<int> rows = SelectedSourceRows();
    // Entry i of the selected designs belongs to selected row i, which holds while the selection
    // is the one SelectedStatblocks read. The loop ends with the shorter of the two lists.
    for (std::size_t i = 0; i < rows.size() && i < selected.size(); ++i) {
      print::WeaponTableRow& row = table.rows.emplace_back();
      const ArmouryRow& cells = model_.Row(rows[i]);
      for (const int column : columns) {
        const QString& cell = cells.cells[static_cast<std::size_t>(column)];
        // A weapon without a name goes by its file's.
        row.cells.push_back(column == static_cast<int>(ArmouryColumn::Name) && cell.isEmpty()
                                ? selected[i].untitled
                                : cell);
      }
      row.notes = print::NoteLines(selected[i].statblock.lines);
    }
    table.title = QFileInfo(model_.Folder()).fileName();
    return print::LayoutTable(table, paper);
  }
  std::vector<print::SheetCard> cards;
  for (const Selected& one : selected) {
    print::SheetCard& card = cards.emplace_back(one.statblock);
    card.untitled = one.untitled;
    card.code = one.code;
  }
  return print::LayoutSheet(cards, paper, choices.Sheet());
}

void ArmouryDock::PrintSelection() {
  const std::vector<Selected> selected = SelectedStatblocks();
  if (selected.empty() || !printDialog_) return;
  QPrinter printer;
  // The locale's paper is what the dialog starts with. The sheet is laid out after the dialog, for
  // the page size the printer then has, because the user may pick another paper there.
  printer.setPageLayout(print::SheetPageLayout(print::LocalePageSize()));
  if (!printDialog_(printer)) return;
  const PrintResult result =
      PrintLaidOut(SelectionSheet(selected, printer.pageLayout().pageSize()), printer);
  if (result.outcome == PrintResult::Outcome::Printed) {
    emit statusMessage(PrintedText(CardCount(selected.size()), result, printer));
  } else if (showError_) {
    showError_(PrintFailure(result, printer));
  }
}

void ArmouryDock::PreviewSelection() {
  const std::vector<Selected> selected = SelectedStatblocks();
  if (selected.empty() || !preview_) return;
  const std::optional<DialogPrint> printed =
      PreviewSheet({[&](const QPageSize& paper) { return SelectionSheet(selected, paper); },
                    CardCount(selected.size()), QFileInfo(model_.Folder()).fileName()},
                   this, preview_);
  if (!printed) return;
  if (printed->result.outcome == PrintResult::Outcome::Printed) {
    emit statusMessage(printed->text);
  } else if (showError_) {
    showError_(printed->text);
  }
}

void ArmouryDock::SaveSelectionPdf() {
  const std::vector<Selected> selected = SelectedStatblocks();
  if (selected.empty() || !chooseExport_) return;
  const std::string_view pdf = FormatRow(StatblockFormat::Pdf).filter;
  QString filter = ToQString(pdf);
  const QString typed = chooseExport_(filter, filter);
  if (typed.isEmpty()) return;
  const StatblockFormat formats[] = {StatblockFormat::Pdf};
  const QString path = QString::fromStdString(
      FormatForFileName(typed.toStdString(), formats, StatblockFormat::Pdf).path);
  const QByteArray content = print::SheetPdf(SelectionSheet(selected, print::LocalePageSize()),
                                             QFileInfo(model_.Folder()).fileName());
  // Checked before the writing, so a failed drawing doesn't replace an existing file with an empty
  // one.
  if (content.isEmpty()) {
    if (showError_) showError_(QStringLiteral("Cannot draw the cards of the selection."));
    return;
  }
  if (WriteFile(path, content)) {
    emit statusMessage(QStringLiteral("Saved %1 as %2")
                           .arg(CardCount(selected.size()), QFileInfo(path).fileName()));
  }
}

namespace {

// The trash question names the files, up to this many.
constexpr std::size_t kNamedInQuestion = 5;

// Seven files give five names and "and 2 more"; five or fewer are all named. The names are filled
// in last, so a "%1" within a file's name is not taken for a placeholder.
QString TrashQuestion(const std::vector<std::string>& files) {
  if (files.size() == 1) {
    return QStringLiteral("Move %1 to the trash?").arg(ShownFileName(files.front()));
  }
  QStringList names;
  for (std::size_t i = 0; i < std::min(files.size(), kNamedInQuestion); ++i) {
    names.append(ShownFileName(files[i]));
  }
  if (files.size() > kNamedInQuestion) {
    names.append(QStringLiteral("and %1 more").arg(files.size() - kNamedInQuestion));
  }
  return QStringLiteral("Move these %1 design files to the trash?\n\n%2")
      .arg(files.size())
      .arg(names.join(u'\n'));
}

}  // namespace

void ArmouryDock::TrashSelection() {
  // The paths are copied before anything moves, so the later Refresh can change the model's rows
  // without touching this list.
  const std::vector<std::string> files = SelectedFiles();
  if (files.empty()) return;
  // Without a confirm function nothing is moved: a missing question counts as a no.
  if (!confirm_ || !confirm_(TrashQuestion(files))) return;
  std::vector<std::string> moved;
  QStringList failures;
  // Each file is tried by itself, and a failure doesn't stop the rest. If one of three fails, the
  // signal carries two paths and the message names one file.
  for (const std::string& path : files) {
    if (const auto failure = MoveToTrash(path)) {
      failures.append(ShownFileName(path) + QStringLiteral(": ") + ToQString(*failure));
    } else {
      moved.push_back(path);
    }
  }
  // Follows the last move, so the folder is read once for the whole selection, and precedes the
  // signal, so listeners are told after the model was asked to refresh.
  model_.Refresh();
  if (!moved.empty()) emit trashed(moved);
  if (!failures.isEmpty() && showError_) {
    showError_(QStringLiteral("Cannot move to the trash:\n%1\n\n%2")
                   .arg(failures.join(u'\n'),
                        failures.size() == 1 ? QStringLiteral("The file stays where it is.")
                                             : QStringLiteral("The files stay where they are.")));
  }
}

void ArmouryDock::ShowColumnMenu(const QPoint& at) {
  QMenu menu(this);
  QHeaderView* header = view_->horizontalHeader();
  for (int column = 0; column < kArmouryColumnCount; ++column) {
    QAction* action = menu.addAction(ArmouryModel::ColumnTitle(column));
    action->setCheckable(true);
    // Set before toggled is connected, so building the menu changes no column and writes no
    // setting.
    action->setChecked(!header->isSectionHidden(column));
    connect(action, &QAction::toggled, this, [this, header, column](bool shown) {
      header->setSectionHidden(column, !shown);
      RememberHiddenColumns();
    });
  }
  // Blocks until the menu closes, which lets the menu live on the stack. The point comes in the
  // header's coordinates and has to be turned into the screen's.
  menu.exec(header->mapToGlobal(at));
}

// Stores titles, not numbers, so the choice survives columns being added or moved. The titles are
// thus stored data: one that is reworded no longer matches, and its column shows again.
void ArmouryDock::RememberHiddenColumns() const {
  QStringList hidden;
  for (int column = 0; column < kArmouryColumnCount; ++column) {
    if (view_->horizontalHeader()->isSectionHidden(column)) {
      hidden.append(ArmouryModel::ColumnTitle(column));
    }
  }
  QSettings().setValue(kHiddenColumnsKey, hidden);
}

// With nothing stored yet the list is empty and every column is shown. A stored title that no
// column has is passed over, and it is gone once the setting is next written.
void ArmouryDock::RestoreHiddenColumns() {
  const QStringList hidden = QSettings().value(kHiddenColumnsKey).toStringList();
  for (int column = 0; column < kArmouryColumnCount; ++column) {
    view_->horizontalHeader()->setSectionHidden(column,
                                                hidden.contains(ArmouryModel::ColumnTitle(column)));
  }
}

}  // namespace ferrovane
