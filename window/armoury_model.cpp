#include "window/armoury_model.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <stop_token>

#include "batch/batch_engine.h"
#include "batch/design_files.h"
#include "batch/design_table.h"
#include "design/run_design.h"
#include "formats/design_file.h"
#include "window/native_path.h"
#include "window/qt_text.h"

namespace ferrovane {

namespace {

namespace fs = std::filesystem;

// Rows handed to the window at a time while a folder loads.
constexpr std::size_t kRowsPerDelivery = 256;
// Changes come in bursts (a program writing several files): they are taken
// once they have settled, a changed file read again alone, and the folder
// listed again only where the kernel cannot say what changed.
constexpr int kSettleMs = 50;
constexpr int kRescanDelayMs = 100;
// Where the kernel tells of no changes, the folder is listed again this
// often.
constexpr int kPollMs = 5000;

static_assert(batch::kTableColumns.size() == kArmouryColumnCount,
              "the armoury shows the columns of the CLI's table");

QString& Cell(ArmouryRow& row, ArmouryColumn column) {
  return row.cells[static_cast<std::size_t>(column)];
}

// The row of a file of the folder as listed, not yet read: its path, its
// stamp and its File cell.
ArmouryRow UnreadRow(const fs::path& root, std::string path) {
  ArmouryRow row;
  row.file = fs::path(path).lexically_relative(root).native();
  std::error_code unknown;
  row.stamp = {fs::last_write_time(path, unknown).time_since_epoch().count(),
               fs::file_size(path, unknown)};
  row.path = std::move(path);
  Cell(row, ArmouryColumn::File) = ShownPath(row.file);
  row.keys[static_cast<std::size_t>(ArmouryColumn::File)] = {
      batch::SortKey::Group::Text, 0, Cell(row, ArmouryColumn::File).toStdString()};
  return row;
}

// The folder and, where recursive, its subfolders that are not hidden: the
// places a file may be added to.
std::vector<std::string> FoldersOf(const fs::path& root, bool recursive, std::stop_token stop) {
  std::vector<std::string> folders = {root.native()};
  if (!recursive) return folders;
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator() && !stop.stop_requested();
       it.increment(error)) {
    std::error_code ignored;
    if (!it->is_directory(ignored)) continue;
    if (it->path().filename().string().starts_with('.')) {
      it.disable_recursion_pending();
      continue;
    }
    folders.push_back(it->path().native());
  }
  return folders;
}

// The files of the folder as `ferrovane-cli table` lists them, in the order
// of their paths below it, with their stamps; and the folders to watch.
// Stopped, the listing is cut short (and dropped by the caller).
std::vector<ArmouryRow> ListFolder(const fs::path& root, bool recursive,
                                   std::vector<std::string>& folders, std::stop_token stop) {
  std::error_code error;
  std::vector<ArmouryRow> rows;
  for (std::string& path : batch::FilesInFolder(root.native(), recursive, error)) {
    if (stop.stop_requested()) return {};
    rows.push_back(UnreadRow(root, std::move(path)));
  }
  std::ranges::sort(rows, {}, &ArmouryRow::file);
  folders = FoldersOf(root, recursive, stop);
  return rows;
}

}  // namespace

ArmouryRow ReadArmouryRow(const std::string& path, const std::string& file) {
  ArmouryRow row;
  row.path = path;
  row.file = file;
  row.loaded = true;
  batch::RunFile run{&row.path, LoadDesignFile(path), {}};
  if (!run.file.error) run.statblock = RunDesign(run.file.inputs);
  const batch::StatTexts texts = batch::MainLineTexts(run.statblock.lines);
  for (std::size_t column = 0; column < batch::kTableColumns.size(); ++column) {
    row.cells[column] = ToQString(batch::TableCell(batch::kTableColumns[column], run, texts));
    row.numbers[column] = batch::TableNumber(batch::kTableColumns[column], run);
    row.keys[column] = batch::TableSortKey(batch::kTableColumns[column], run, texts);
  }
  // The file as it stands below the folder, not the whole path.
  Cell(row, ArmouryColumn::File) = ShownPath(file);
  row.keys[static_cast<std::size_t>(ArmouryColumn::File)].text =
      Cell(row, ArmouryColumn::File).toStdString();
  return row;
}

ArmouryModel::ArmouryModel(QObject* parent, FolderWatch::Open openWatch)
    : QAbstractTableModel(parent),
      watch_(
          this,
          [this](const std::string& folder, const std::string& name, bool isFolder) {
            Changed(folder, name, isFolder);
          },
          openWatch) {
  rescanTimer_.setSingleShot(true);
  rescanTimer_.setInterval(kRescanDelayMs);
  connect(&rescanTimer_, &QTimer::timeout, this, &ArmouryModel::Rescan);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(kSettleMs);
  connect(&settleTimer_, &QTimer::timeout, this, &ArmouryModel::ReadChanged);
  pollTimer_.setInterval(kPollMs);
  connect(&pollTimer_, &QTimer::timeout, this, &ArmouryModel::Rescan);
}

ArmouryModel::~ArmouryModel() = default;

void ArmouryModel::SetFolder(const QString& folder, bool recursive) {
  folder_ = QFileInfo(folder).absoluteFilePath();
  recursive_ = recursive;
  lister_.Drop();
  runner_.Drop();
  changed_.clear();
  settleTimer_.stop();
  pending_ = 0;
  beginResetModel();
  rows_.clear();
  endResetModel();
  Rescan();
}

void ArmouryModel::Rescan() {
  if (folder_.isEmpty()) return;
  listing_ = true;
  // Listing a large folder takes a while: it is done beside the window's
  // thread, which merges the listing once it comes.
  lister_.Start([this, root = fs::path(NativePath(folder_)),
                 recursive = recursive_](const BackgroundJob::Run& run) {
    std::vector<std::string> folders;
    std::vector<ArmouryRow> listed = ListFolder(root, recursive, folders, run.Stop());
    if (run.Stop().stop_requested()) return;
    run.Post([this, listed = std::move(listed), folders]() mutable {
      ReceiveListing(std::move(listed), folders);
    });
  });
}

void ArmouryModel::ReceiveListing(std::vector<ArmouryRow> listed,
                                  const std::vector<std::string>& folders) {
  listing_ = false;
  Merge(std::move(listed));
  WatchFolders(folders);
  RunUnread();
}

void ArmouryModel::RunUnread() {
  std::vector<FileToRun> toRun;
  for (const ArmouryRow& row : rows_) {
    if (!row.loaded) toRun.push_back({row.path, row.file, row.stamp});
  }
  Run(std::move(toRun));
}

void ArmouryModel::Merge(std::vector<ArmouryRow> listed) {
  if (rows_.empty()) {
    if (listed.empty()) return;
    beginInsertRows({}, 0, static_cast<int>(listed.size()) - 1);
    rows_ = std::move(listed);
    endInsertRows();
    return;
  }
  // The listing merged into the rows in place, so that a view keeps its
  // selection: each run of rows gone removed, each run of new ones inserted
  // at once, and the rows whose file changed marked to run again.
  std::size_t at = 0;
  std::size_t next = 0;
  while (at < rows_.size() || next < listed.size()) {
    std::size_t gone = at;
    while (gone < rows_.size() && (next == listed.size() || rows_[gone].file < listed[next].file)) {
      ++gone;
    }
    if (gone > at) {
      beginRemoveRows({}, static_cast<int>(at), static_cast<int>(gone) - 1);
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                  rows_.begin() + static_cast<std::ptrdiff_t>(gone));
      endRemoveRows();
      continue;
    }
    std::size_t added = next;
    while (added < listed.size() && (at == rows_.size() || listed[added].file < rows_[at].file)) {
      ++added;
    }
    if (added > next) {
      beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + added - next) - 1);
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                   std::make_move_iterator(listed.begin() + static_cast<std::ptrdiff_t>(next)),
                   std::make_move_iterator(listed.begin() + static_cast<std::ptrdiff_t>(added)));
      endInsertRows();
      at += added - next;
      next = added;
      continue;
    }
    ArmouryRow& kept = rows_[at];
    if (kept.stamp != listed[next].stamp) {
      kept.loaded = false;
      kept.stamp = listed[next].stamp;
    }
    ++at;
    ++next;
  }
}

void ArmouryModel::WatchFolders(const std::vector<std::string>& folders) {
  std::string problem;
  if (watch_.Watch(folders, problem)) {
    pollTimer_.stop();
    return;
  }
  if (!pollTimer_.isActive()) pollTimer_.start();
  if (!toldOfPolling_) {
    toldOfPolling_ = true;
    emit statusMessage(QStringLiteral("The armoury looks at the folder every %1 seconds: the "
                                      "system does not tell of its changes (%2).")
                           .arg(kPollMs / 1000)
                           .arg(ToQString(problem)));
  }
}

void ArmouryModel::Changed(const std::string& folder, const std::string& name, bool isFolder) {
  // The kernel lost count, a folder went, or (in subfolders) one came,
  // went or moved: the folder is listed again.
  if (name.empty() || (isFolder && recursive_)) {
    rescanTimer_.start();
    return;
  }
  // Not shown: hidden, or no design file by its name, as the listing has it.
  if (isFolder || name.starts_with('.') || !IsDesignFileName(name)) return;
  changed_.insert((fs::path(folder) / name).lexically_relative(NativePath(folder_)).native());
  settleTimer_.start();
}

void ArmouryModel::ReadChanged() {
  const fs::path root(NativePath(folder_));
  for (const std::string& file : std::exchange(changed_, {})) {
    const fs::path path = root / file;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    const int row = RowOfFile(file);
    // Gone, or a folder now: its row goes.
    if (!fs::exists(status) || fs::is_directory(fs::status(path, error))) {
      if (row >= 0) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
      }
      continue;
    }
    ArmouryRow unread = UnreadRow(root, path.native());
    if (row >= 0) {
      rows_[static_cast<std::size_t>(row)].loaded = false;
      rows_[static_cast<std::size_t>(row)].stamp = unread.stamp;
      continue;
    }
    const auto at = std::ranges::lower_bound(rows_, file, {}, &ArmouryRow::file) - rows_.begin();
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    rows_.insert(rows_.begin() + at, std::move(unread));
    endInsertRows();
  }
  RunUnread();
}

void ArmouryModel::Run(std::vector<FileToRun> rows) {
  pending_ = static_cast<int>(rows.size());
  total_ = pending_;
  if (rows.empty()) {
    runner_.Drop();
    emit loaded();
    return;
  }
  emit progress(0, total_);
  // The rows run on every core and come back in deliveries, in order.
  runner_.Start([this, rows = std::move(rows)](const BackgroundJob::Run& run) {
    std::vector<ArmouryRow> delivery;
    const auto deliver = [&] {
      run.Post([this, done = std::move(delivery)]() mutable { Receive(std::move(done)); });
      delivery = {};
    };
    batch::BatchOptions options;
    options.stop = run.Stop();
    batch::RunOrdered<ArmouryRow>(
        rows.size(),
        [&rows] {
          return [&rows](std::size_t i, ArmouryRow& out) {
            out = ReadArmouryRow(rows[i].path, rows[i].file);
            out.stamp = rows[i].stamp;
          };
        },
        [&](std::size_t, ArmouryRow& out) {
          delivery.push_back(std::move(out));
          if (delivery.size() >= kRowsPerDelivery) deliver();
        },
        options);
    if (!delivery.empty() && !run.Stop().stop_requested()) deliver();
  });
}

void ArmouryModel::Receive(std::vector<ArmouryRow> rows) {
  int first = rowCount();
  int last = -1;
  for (ArmouryRow& done : rows) {
    const int row = RowOfFile(done.file);
    if (row < 0) continue;
    ArmouryRow& kept = rows_[static_cast<std::size_t>(row)];
    // A file changed again since it was run waits for its own new run.
    if (kept.stamp != done.stamp) continue;
    kept = std::move(done);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  pending_ -= static_cast<int>(rows.size());
  if (last >= 0) emit dataChanged(index(first, 0), index(last, kArmouryColumnCount - 1));
  emit progress(total_ - pending_, total_);
  if (pending_ == 0) emit loaded();
}

int ArmouryModel::RowOf(const std::string& path) const {
  if (path.empty()) return -1;
  return RowOfFile(fs::path(path).lexically_relative(NativePath(folder_)).native());
}

int ArmouryModel::RowOfFile(const std::string& file) const {
  // The rows are in the order of their paths below the folder.
  const auto found = std::ranges::lower_bound(rows_, file, {}, &ArmouryRow::file);
  return found != rows_.end() && found->file == file ? static_cast<int>(found - rows_.begin()) : -1;
}

void ArmouryModel::SetOpenFile(const std::string& path) {
  const std::string open = path.empty() ? std::string() : AbsoluteNativePath(path);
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
      return index.column() == static_cast<int>(ArmouryColumn::Error)
                 ? row.cells[column]
                 : QVariant(ShownPath(row.path));
    case kSortRole:
      return row.numbers[column] ? QVariant(*row.numbers[column]) : QVariant();
    case kPathRole:
      return QByteArray::fromStdString(row.path);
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
  const std::string_view label = batch::kTableColumns[static_cast<std::size_t>(column)].label;
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace ferrovane
