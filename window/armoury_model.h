#pragma once

// The armoury: the design files of a folder as one table, a row a file and a
// column a stat. The rows are run in the background on every core and come
// in as they are done; the model follows the folder as other programs add,
// change, rename or remove files in it.

#include <QAbstractTableModel>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/stat_columns.h"
#include "design/statblock.h"
#include "window/background_job.h"
#include "window/folder_watch.h"

namespace ferrovane {

// The table's columns, in order.
enum class ArmouryColumn {
  Name,
  File,
  TL,
  Damage,
  Acc,
  Range,
  Weight,
  RoF,
  Shots,
  ST,
  Bulk,
  Rcl,
  Malf,
  Cost,
  LC,
  Error,
};
inline constexpr int kArmouryColumnCount = static_cast<int>(ArmouryColumn::Error) + 1;

// When a file was last written and its size, as its folder was listed: a
// file whose stamp changes is run again.
struct FileStamp {
  std::int64_t modified = 0;
  std::uintmax_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One file of the folder: what the table shows of it, its numbers, and the
// keys it sorts by (those of `ferrovane-cli table --sort`).
// The paths are as the file system spells them (window/native_path.h).
struct ArmouryRow {
  std::string path;  // absolute
  std::string file;  // relative to the folder
  FileStamp stamp;
  bool loaded = false;
  std::array<QString, kArmouryColumnCount> cells;
  std::array<std::optional<double>, kArmouryColumnCount> numbers;
  std::array<batch::SortKey, kArmouryColumnCount> keys;
};

// The row of the design file at `path`: its name, TL and stat texts as its
// statblock shows them, the run's numbers, and the loader's or the run's
// message where there is one. Safe to call on any thread.
ArmouryRow ReadArmouryRow(const std::string& path, const std::string& file);

class ArmouryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The number a cell sorts by (a double), where its column has one.
  static constexpr int kSortRole = Qt::UserRole + 1;
  // The file's absolute path (QByteArray, as the file system spells it), on
  // every cell.
  static constexpr int kPathRole = Qt::UserRole + 2;

  // `openWatch` opens the kernel's watch of the folder (FolderWatch).
  explicit ArmouryModel(QObject* parent = nullptr,
                        FolderWatch::Open openWatch = FolderWatch::OpenInotify);
  ~ArmouryModel() override;

  // Lists the folder's design files (with those of its subfolders where
  // `recursive`) and starts running them; the rows appear as they are done.
  void SetFolder(const QString& folder, bool recursive);
  const QString& Folder() const { return folder_; }
  bool Recursive() const { return recursive_; }

  // Marks the row of the file open in the form (none for an empty path).
  void SetOpenFile(const std::string& path);
  // Lists the folder again now and runs the files changed since, as after
  // the window saved one.
  void Refresh();

  // True while the folder is being listed or rows are still being run.
  bool Loading() const { return listing_ || pending_ > 0; }
  const ArmouryRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  static QString ColumnTitle(int column);

 signals:
  // Rows still to be run, of the folder's total.
  void progress(int done, int total);
  // Every row of the folder has been run.
  void loaded();
  // Something a user would want to know, for the window's status bar: the
  // folder is looked at now and then, as the system tells of no changes.
  void statusMessage(const QString& text);

 private:
  // Lists the folder again and runs what is new or changed.
  void Rescan();
  void ReceiveListing(std::vector<ArmouryRow> listed, const std::vector<std::string>& folders);
  // Runs every row not yet read, or changed since.
  void RunUnread();
  void Merge(std::vector<ArmouryRow> listed);
  // What a run reads of a row: a copy of less than the whole row, made on
  // the window's thread for every row of a folder.
  struct FileToRun {
    std::string path;
    std::string file;
    FileStamp stamp;
  };
  void Run(std::vector<FileToRun> files);
  void Receive(std::vector<ArmouryRow> rows);
  void WatchFolders(const std::vector<std::string>& folders);
  // An entry of a watched folder changed (FolderWatch::Changed).
  void Changed(const std::string& folder, const std::string& name, bool isFolder);
  // The files changed since the last time read again alone.
  void ReadChanged();
  int RowOf(const std::string& path) const;
  int RowOfFile(const std::string& file) const;

  QString folder_;
  bool recursive_ = false;
  std::string openFile_;
  std::vector<ArmouryRow> rows_;
  FolderWatch watch_;
  std::set<std::string> changed_;  // files below the folder
  QTimer settleTimer_;
  QTimer rescanTimer_;
  QTimer pollTimer_;
  bool toldOfPolling_ = false;
  bool listing_ = false;
  int pending_ = 0;
  int total_ = 0;
  // The folder's listing and the run of its rows, beside the window's
  // thread: what comes from a listing or a run left behind is dropped.
  BackgroundJob lister_;
  BackgroundJob runner_;
};

}  // namespace ferrovane
