#pragma once

// The main window: the design form under a menu bar, and the design as a
// document: its file, its unsaved changes, opening, saving, exporting the
// statblock and copying it.

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "design/statblock.h"
#include "window/design_window.h"
#include "window/statblock_printing.h"
#include "window/suggested_name.h"

class QAction;
class QMenu;

namespace ferrovane {

class ArmouryDock;
class FileWatch;
class ExploreDialog;
class FindDialog;
class LeftCopy;
class RecoveryCopy;

// The style the application runs with, for QApplication::setStyle before the
// first MainWindow: the application's style, with the menu bar built without
// loading an icon it does not show.
QStyle* CreateApplicationStyle();

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Shows a message box and returns the button chosen: every box of the
  // window goes through it, so that tests can answer them.
  using MessagePresenter = std::function<QMessageBox::StandardButton(
      QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>;
  enum class FileDialog { Open, SaveAs, Export, Folder };
  // Asks for a file name; empty when the user cancels. `selectedFilter`
  // holds the filter to start with and receives the one chosen.
  using FileChooser = std::function<QString(FileDialog dialog, const QString& start,
                                            const QString& filters, QString& selectedFilter)>;
  // Starts the `cascadeIndex`-th further window of this start to restore the
  // left copy of that name.
  using RestoreStarter = std::function<void(const QString& copyName, int cascadeIndex)>;

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  TForm1& Form() { return *form_; }
  void SetMessagePresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  void SetPrintDialogRunner(PrintDialogRunner runner) { printDialog_ = std::move(runner); }
  void SetPreviewRunner(PreviewRunner runner) { preview_ = std::move(runner); }
  void SetRestoreStarter(RestoreStarter starter) { restoreStarter_ = std::move(starter); }

  // Stands the window as the `index`-th further window of a start with
  // several files: down and to the right of the first one.
  void Cascade(int index);
  // The window's size that shows the form whole at its designed size.
  QSize DesignedSize() const;

  // The design's file; empty for a design never saved nor opened. It is the
  // file of the document the form's history stands in, so that undoing an
  // Open or a New brings back the file of the design they replaced.
  QString FilePath() const { return QFile::decodeName(QByteArray::fromStdString(File())); }
  // The same as the file system spells it.
  const std::string& File() const { return form_->Model().File(); }

  // The File menu's commands. Each one that would lose unsaved changes asks
  // first; those returning bool tell whether they were done.
  void NewDesign();
  void OpenDesign();
  bool Save();
  bool SaveAs();
  void ExportStatblock();
  // The card of the form's design (beside the pinned one's) on a printer
  // chosen in the print dialog, or in the print preview; designed first
  // where the memo is out of date, as Export and Copy do.
  void PrintStatblock();
  void PreviewStatblock();
  // Opens the design file at `path` without asking about unsaved changes.
  // A file that cannot be read leaves the form and the memo as they were.
  bool OpenFile(const QString& path);
  // The same for a path as the file system spells it, whatever its bytes.
  bool OpenNativeFile(const std::string& path);
  // Opens `path` once the user has had the say about unsaved changes.
  void OpenAfterAsking(const QString& path);
  void OpenNativeAfterAsking(const std::string& path);
  // The whole memo to the clipboard and, where there is one, the selection.
  void CopyStatblock();
  // Edit > Copy Card as Image: the design's card as a PNG image on the
  // clipboard, for a chat; designed first where the memo is out of date.
  void CopyCardImage();
  // Edit > Copy Design Code: the form's design code to the clipboard and the
  // selection. Edit > Paste Design Code: the clipboard's code opened, once
  // the user has had the say about unsaved changes; a clipboard without a
  // code says so in the status bar.
  void CopyDesignCode();
  void PasteDesignCode();
  // Opens a design code as a new design of no file, not saved (one step of
  // the history, as Open), asking first about unsaved changes where `ask`.
  // A code that cannot be read leaves the form as it was and says why.
  bool OpenCode(const QString& code, bool ask = false);
  void OpenCodeAfterAsking(const QString& code);
  // File > Open Folder: the folder's designs in the armoury.
  void ChooseFolder();
  void OpenFolder(const QString& folder);
  // The armoury dock, made on first use.
  ArmouryDock* Armoury();
  // Design > Find a Design and Explore Variants, made on first use.
  FindDialog* Finder();
  ExploreDialog* Explorer();
  // The designs that windows which ended unsaved left in their recovery
  // copies (window/recovery_copy.h), one question each; Yes restores one,
  // modified, with its file. It comes into this window where the window
  // holds no changes and no other file, else into a further window of its
  // own, the first of them the `cascadeIndex`-th further window of the start.
  void OfferLeftCopies(int cascadeIndex = 1);
  // Restores the left copy of that name, handed to this window.
  void RestoreLeftCopy(const QString& name);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Makes the window's frame no larger than its screen's available area,
  // and moves it onto that area.
  void FitOnScreen();
  void SaveGeometry() const;
  void FollowFrame();
  // The frame's thickness: the frame's size less the window's.
  QSize FrameMargins() const;
  void SetFrame(const QRect& frame);
  void CreateMenus();
  void ShowRecentFiles();
  // Open Recent holds the files whose names Qt holds.
  void RememberRecent(const std::string& path);
  // A file that failed to open leaves Open Recent.
  void ForgetRecent(const std::string& path);
  void ShowHelp();
  void ShowAbout();

  // The left copy's design in this window, as an Open of it would stand but
  // modified; undo goes back to the design it replaced.
  void Restore(LeftCopy& copy);
  void DesignIfOutOfDate();
  // Says in the status bar what a print did, or shows why it failed.
  void TellOfPrint(const std::optional<DialogPrint>& printed);
  // True when there are no unsaved changes or the user has saved or
  // discarded them.
  bool MayDiscardChanges();
  bool WriteTo(const std::string& path);
  // The armoury has moved these files to the trash: says so, and where the
  // open design's file is among them, the design stays open with no file.
  void TellOfTrashed(const std::vector<std::string>& paths);
  // After New and Open: the memo starts afresh.
  void StartDocument();
  // An opened file's numbers were written with a decimal comma: says so.
  void TellOfDecimalCommas(const QString& name, const DesignInputs& read,
                           const std::vector<ControlId>& commas);
  // Clears the memo and with it what Export would write.
  void ForgetStatblock();
  void UpdateTitle();
  QString DisplayName() const;
  void ShowError(const QString& text);
  // The open file has been changed by another program: asks whether to
  // reload it.
  void FileChangedOnDisk();
  // Says in the status bar, for a few seconds, what has just been done.
  void Say(const QString& text);

  TForm1* form_;
  QMenu* recentMenu_ = nullptr;
  QAction* exportAction_ = nullptr;
  QDialog* help_ = nullptr;
  FileWatch* fileWatch_ = nullptr;
  RecoveryCopy* recovery_ = nullptr;
  QAction* armouryAction_ = nullptr;
  ArmouryDock* armoury_ = nullptr;
  FindDialog* finder_ = nullptr;
  ExploreDialog* explorer_ = nullptr;
  MessagePresenter presenter_;
  FileChooser chooser_;
  PrintDialogRunner printDialog_;
  PreviewRunner preview_ = RunPreview;
  RestoreStarter restoreStarter_;
  // The frame's thickness when the window last fitted itself on its screen.
  QSize fittedMargins_;
  // Since the frame's thickness last changed.
  QElapsedTimer framed_;
  // The window stands in a cascade of windows.
  bool cascaded_ = false;
  // The last Design and the inputs it ran over, for Export; none after New
  // and Open where they clear the memo.
  struct LastDesign {
    Statblock statblock;
    DesignInputs inputs;
  };
  std::optional<LastDesign> lastDesign_;
  // What printing, Export and the card's image show of the last Design.
  PrintedStatblocks Printed() const;
};

}  // namespace ferrovane
