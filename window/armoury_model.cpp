#include "window/armoury_model.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <algorithm>
#include <stop_token>
#include <thread>

#include "batch/batch_engine.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane {

namespace {

constexpr auto kDesignPattern = "*.design";
// Rows handed to the window at a time while a folder loads.
constexpr std::size_t kRowsPerDelivery = 256;
// Changes come in bursts (a program writing several files): the folder is
// listed again once they have settled.
constexpr int kRescanDelayMs = 100;
// Files watched one by one for changes in place, beyond their folders.
constexpr int kMaxWatchedFiles = 20000;

constexpr const char* kColumnTitles[kArmouryColumnCount] = {
    "Name",  "File", "TL",   "Damage", "Acc",  "Range", "Weight", "RoF",
    "Shots", "ST",   "Bulk", "Rcl",    "Malf", "Cost",  "LC",     "Error"};

// The column of a main line's stat: the one titled as the stat's label;
// none for the stats the table leaves out (PRAV ST, HP, HT, DR).
std::optional<std::size_t> ColumnOf(Stat stat) {
  const std::string_view label = FormatOf(stat).label;
  for (std::size_t column = static_cast<std::size_t>(ArmouryColumn::Damage);
       column <= static_cast<std::size_t>(ArmouryColumn::LC); ++column) {
    if (label == kColumnTitles[column]) return column;
  }
  return std::nullopt;
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString& Cell(ArmouryRow& row, ArmouryColumn column) {
  return row.cells[static_cast<std::size_t>(column)];
}

void FillFromStatblock(const Statblock& statblock, ArmouryRow& row) {
  Cell(row, ArmouryColumn::Name) = ToQString(statblock.lines.Name());
  Cell(row, ArmouryColumn::TL) = ToQString(statblock.lines.TL());
  for (std::size_t i = 0; i < statblock.lines.size(); ++i) {
    const LineParts parts = statblock.lines.Parts(i);
    if (parts.kind != LineKind::Main) continue;
    const auto column = ColumnOf(parts.stat);
    if (!column) continue;
    row.cells[*column] = ToQString(parts.value);
    row.numbers[*column] = SortValue(statblock.values, parts.stat);
  }
  if (statblock.error) Cell(row, ArmouryColumn::Error) = ToQString(*statblock.error) + u'.';
  // The tech level as typed; it sorts as a number where it is one.
  bool number = false;
  const double tl = Cell(row, ArmouryColumn::TL).toDouble(&number);
  if (number) row.numbers[static_cast<std::size_t>(ArmouryColumn::TL)] = tl;
}

// The design files of the folder, in the order of their paths below it.
std::vector<ArmouryRow> ListFolder(const QString& folder, bool recursive, QStringList& folders) {
  std::vector<ArmouryRow> rows;
  const QDir root(folder);
  folders = {folder};
  QDirIterator it(folder, {kDesignPattern}, QDir::Files | QDir::Hidden,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    ArmouryRow row;
    row.path = info.absoluteFilePath();
    row.file = root.relativeFilePath(row.path);
    row.modified = info.lastModified();
    row.size = info.size();
    Cell(row, ArmouryColumn::File) = row.file;
    rows.push_back(std::move(row));
  }
  if (recursive) {
    QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (dirs.hasNext()) folders.append(dirs.next());
  }
  std::ranges::sort(rows, {}, &ArmouryRow::file);
  return rows;
}

}  // namespace

ArmouryRow ReadArmouryRow(const QString& path, const QString& file) {
  ArmouryRow row;
  row.path = path;
  row.file = file;
  const QFileInfo info(path);
  row.modified = info.lastModified();
  row.size = info.size();
  row.loaded = true;
  Cell(row, ArmouryColumn::File) = file;
  const DesignFile design = LoadDesignFile(QFile::encodeName(path).toStdString());
  if (design.error) {
    Cell(row, ArmouryColumn::Error) = ToQString(design.error->message);
    return row;
  }
  FillFromStatblock(RunDesign(design.inputs), row);
  return row;
}

// Runs rows on every core on a thread of its own and hands them to the
// model's thread in deliveries, in order. Destroying it stops the run and
// waits for the thread.
class ArmouryModel::Loader {
 public:
  Loader(ArmouryModel* model, quint64 generation, std::vector<ArmouryRow> rows)
      : thread_([model, generation, rows = std::move(rows)](std::stop_token stop) {
          std::vector<ArmouryRow> delivery;
          const auto deliver = [&] {
            QMetaObject::invokeMethod(
                model,
                [model, generation, done = std::move(delivery)]() mutable {
                  model->Receive(generation, std::move(done));
                },
                Qt::QueuedConnection);
            delivery = {};
          };
          batch::BatchOptions options;
          options.stop = stop;
          batch::RunOrdered<ArmouryRow>(
              rows.size(),
              [&rows] {
                return [&rows](std::size_t i, ArmouryRow& out) {
                  out = ReadArmouryRow(rows[i].path, rows[i].file);
                };
              },
              [&](std::size_t, ArmouryRow& out) {
                delivery.push_back(std::move(out));
                if (delivery.size() >= kRowsPerDelivery) deliver();
              },
              options);
          if (!delivery.empty() && !stop.stop_requested()) deliver();
        }) {}

 private:
  std::jthread thread_;
};

ArmouryModel::ArmouryModel(QObject* parent) : QAbstractTableModel(parent) {
  rescanTimer_.setSingleShot(true);
  rescanTimer_.setInterval(kRescanDelayMs);
  connect(&rescanTimer_, &QTimer::timeout, this, &ArmouryModel::Rescan);
  const auto later = [this] { rescanTimer_.start(); };
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, later);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, later);
}

ArmouryModel::~ArmouryModel() = default;

void ArmouryModel::SetFolder(const QString& folder, bool recursive) {
  folder_ = QFileInfo(folder).absoluteFilePath();
  recursive_ = recursive;
  loaders_.clear();
  beginResetModel();
  rows_.clear();
  endResetModel();
  Rescan();
}

void ArmouryModel::Rescan() {
  if (folder_.isEmpty()) return;
  QStringList folders;
  std::vector<ArmouryRow> listed = ListFolder(folder_, recursive_, folders);
  // Merge the listing into the rows in place, so that a view keeps its
  // selection: rows gone are removed, new ones inserted, and those whose
  // file changed run again.
  std::size_t at = 0;
  std::size_t next = 0;
  while (at < rows_.size() || next < listed.size()) {
    const bool gone =
        next == listed.size() || (at < rows_.size() && rows_[at].file < listed[next].file);
    const bool added =
        at == rows_.size() || (next < listed.size() && listed[next].file < rows_[at].file);
    const int row = static_cast<int>(at);
    if (gone) {
      beginRemoveRows({}, row, row);
      rows_.erase(rows_.begin() + row);
      endRemoveRows();
    } else if (added) {
      beginInsertRows({}, row, row);
      rows_.insert(rows_.begin() + row, std::move(listed[next++]));
      endInsertRows();
      ++at;
    } else {
      ArmouryRow& kept = rows_[at];
      if (kept.modified != listed[next].modified || kept.size != listed[next].size) {
        kept.loaded = false;
        kept.modified = listed[next].modified;
        kept.size = listed[next].size;
      }
      ++at;
      ++next;
    }
  }
  WatchFolders(folders);
  std::vector<ArmouryRow> toRun;
  for (const ArmouryRow& row : rows_) {
    if (!row.loaded) toRun.push_back(row);
  }
  Run(std::move(toRun));
}

void ArmouryModel::WatchFolders(const QStringList& folders) {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  watcher_.addPaths(folders);
  QStringList files;
  for (const ArmouryRow& row : rows_) {
    if (files.size() == kMaxWatchedFiles) break;
    files.append(row.path);
  }
  if (!files.isEmpty()) watcher_.addPaths(files);
}

void ArmouryModel::Run(std::vector<ArmouryRow> rows) {
  ++generation_;
  loaders_.clear();
  pending_ = static_cast<int>(rows.size());
  total_ = pending_;
  if (rows.empty()) {
    emit loaded();
    return;
  }
  emit progress(0, total_);
  loaders_.push_back(std::make_unique<Loader>(this, generation_, std::move(rows)));
}

void ArmouryModel::Receive(quint64 generation, std::vector<ArmouryRow> rows) {
  if (generation != generation_) return;
  int first = rowCount();
  int last = -1;
  for (ArmouryRow& done : rows) {
    const int row = RowOf(done.path);
    if (row < 0) continue;
    ArmouryRow& kept = rows_[static_cast<std::size_t>(row)];
    // A file changed again since it was run waits for its own new run.
    if (kept.modified != done.modified || kept.size != done.size) continue;
    kept = std::move(done);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  pending_ -= static_cast<int>(rows.size());
  if (last >= 0) emit dataChanged(index(first, 0), index(last, kArmouryColumnCount - 1));
  emit progress(total_ - pending_, total_);
  if (pending_ == 0) {
    loaders_.clear();
    emit loaded();
  }
}

int ArmouryModel::RowOf(const QString& path) const {
  // The rows are in the order of their paths below the folder.
  const QString file = QDir(folder_).relativeFilePath(path);
  const auto found = std::ranges::lower_bound(rows_, file, {}, &ArmouryRow::file);
  return found != rows_.end() && found->file == file ? static_cast<int>(found - rows_.begin()) : -1;
}

void ArmouryModel::SetOpenFile(const QString& path) {
  const QString open = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  if (open == openFile_) return;
  const int before = RowOf(openFile_);
  openFile_ = open;
  const int after = RowOf(openFile_);
  for (const int row : {before, after}) {
    if (row >= 0) emit dataChanged(index(row, 0), index(row, kArmouryColumnCount - 1));
  }
}

void ArmouryModel::Refresh() {
  rescanTimer_.stop();
  Rescan();
}

int ArmouryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArmouryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kArmouryColumnCount;
}

QVariant ArmouryModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const ArmouryRow& row = rows_[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return row.cells[column];
    case Qt::ToolTipRole:
      return index.column() == static_cast<int>(ArmouryColumn::Error) ? row.cells[column]
                                                                      : QVariant(row.path);
    case kSortRole:
      return row.numbers[column] ? QVariant(*row.numbers[column]) : QVariant();
    case kPathRole:
      return row.path;
    case Qt::FontRole:
      if (row.path == openFile_) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole:
      return row.numbers[column] && index.column() != static_cast<int>(ArmouryColumn::Damage)
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant();
    default:
      return {};
  }
}

QVariant ArmouryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kArmouryColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return ColumnTitle(section);
}

QString ArmouryModel::ColumnTitle(int column) {
  return QString::fromLatin1(kColumnTitles[column]);
}

}  // namespace ferrovane
