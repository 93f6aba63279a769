#pragma once

// The armoury as a dock of the main window: a folder's design files as a
// table to sort, filter and act on.

#include <QDockWidget>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "print/sheet_layout.h"
#include "window/armoury_model.h"

class QCheckBox;
class QPrinter;
class QPrintPreviewDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace ferrovane {

// Sorts by the rows' keys, as `ferrovane-cli table --sort` does (numbers as
// the run's numbers, afflictions by their level, texts by their letters; a
// row without a value last either way), and keeps the rows whose name or
// file holds the filter text.
class ArmouryProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetFilterText(const QString& text);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString filterText_;
};

class ArmouryDock : public QDockWidget {
  Q_OBJECT

 public:
  // Asks before files are moved to the trash: true to go on.
  using Confirm = std::function<bool(const QString& question)>;
  // Tells of an export that failed.
  using ErrorPresenter = std::function<void(const QString& message)>;
  // Asks for the file an export goes to; empty when the user cancels.
  using ExportChooser = std::function<QString(const QString& filters, QString& selectedFilter)>;
  // Shows the print dialog for the printer; true when the user chose to print.
  using PrintDialog = std::function<bool(QPrinter& printer)>;

  explicit ArmouryDock(QWidget* parent = nullptr);

  void SetConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  void SetExportChooser(ExportChooser chooser) { chooseExport_ = std::move(chooser); }
  void SetErrorPresenter(ErrorPresenter presenter) { showError_ = std::move(presenter); }
  void SetPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }
  // Shows the print preview until the user closes it.
  using Preview = std::function<void(QPrintPreviewDialog& preview)>;
  void SetPreview(Preview preview) { preview_ = std::move(preview); }

  void OpenFolder(const QString& folder);
  // Shows the dock with the keys at its filter; Down there goes on to the
  // first row shown.
  void FocusFilter();
  ArmouryModel& Model() { return model_; }
  QTableView* View() const { return view_; }

  // The selected rows' files, in the table's order, as the file system
  // spells them.
  std::vector<std::string> SelectedFiles() const;
  // The selected rows as a Markdown table of the visible columns.
  QString SelectionMarkdown() const;
  // The same as tab-separated cells, as Copy puts them on the clipboard's
  // plain text beside the Markdown.
  QString SelectionCells() const;

  void CopySelection();
  void ExportSelection();
  // The selected designs as a sheet of cards or a weapon table, as the
  // print options choose: printed through the print dialog, shown in the
  // print preview, or written as a PDF.
  void PrintSelection();
  void PreviewSelection();
  void SaveSelectionPdf();
  // Asks, then moves the selected files to the trash; the files that could
  // not be moved are named in one message.
  void TrashSelection();

 signals:
  // The user asked to open the design file in the form.
  void openRequested(const std::string& path);
  // What an action has just done, for the window's status bar.
  void statusMessage(const QString& text);
  // These files have just been moved to the trash.
  void trashed(const std::vector<std::string>& paths);

 protected:
  // The table's own keys (Enter, Ctrl+C, Delete) go to its actions before
  // any of the window's with the same keys; Down in the filter goes to the
  // table.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenCurrent();
  // A run's rows done of its total: the bar shown at the start, then moved
  // on a timer.
  void ShowProgress(int done, int total);
  void ShowColumnMenu(const QPoint& at);
  void RememberHiddenColumns() const;
  void RestoreHiddenColumns();
  std::vector<int> SelectedSourceRows() const;
  std::vector<int> VisibleColumns() const;
  // The selected files run again, for their cards.
  struct Selected {
    Statblock statblock;
    QString untitled;  // the file's name without its suffix
    QString code;      // the design's code; none for a file that is no design
  };
  std::vector<Selected> SelectedStatblocks() const;
  // The selection as the print options lay it out on the paper: its cards,
  // or its table of the visible columns in the table's order.
  print::Sheet SelectionSheet(const std::vector<Selected>& selected, const QPageSize& paper) const;
  bool WriteFile(const QString& path, const QByteArray& content);

  ArmouryModel model_;
  ArmouryProxyModel proxy_;
  QLabel* folderLabel_;
  QCheckBox* recursive_;
  QLineEdit* filter_;
  QProgressBar* progress_;
  QTableView* view_;
  Confirm confirm_;
  ExportChooser chooseExport_;
  ErrorPresenter showError_;
  PrintDialog printDialog_;
  Preview preview_;
  bool fitColumns_ = true;
  QTimer progressTimer_;
  int progressDone_ = 0;
};

}  // namespace ferrovane
