#include "window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "form/design_form.h"
#include "formats/design_code.h"
#include "formats/design_file.h"
#include "formats/statblock_formats.h"
#include "formats/user_file.h"
#include "window/armoury_view.h"
#include "window/design_code_text.h"
#include "window/edit_commands.h"
#include "window/explore_dialog.h"
#include "window/file_watch.h"
#include "window/find_dialog.h"
#include "window/form_layout.h"
#include "window/help_browser.h"
#include "window/native_path.h"
#include "window/qt_text.h"
#include "window/recovery_copy.h"
#include "window/shortcut_priority.h"
#include "window/window_placement.h"

namespace ferrovane {

namespace {

constexpr auto kProgramName = "Ferrovane";
constexpr auto kDesignFilters = "Design files (*.design);;All files (*)";
constexpr int kRecentCount = 10;
constexpr auto kRecentKey = "recentFiles";
constexpr auto kGeometryKey = "windowGeometry";
// How long after framing a window a window manager may move it into place.
constexpr qint64 kPlacingMilliseconds = 1000;
// How long the status bar shows what just happened.
constexpr int kStatusMilliseconds = 5000;

// Writes `content` to `path` (as the file system spells it) as every user's
// file is written; the reason when it fails.
std::optional<QString> WriteAtomically(const std::string& path, const std::string& content) {
  const auto failure = WriteUserFile(path, content);
  if (failure) return ToQString(*failure);
  return std::nullopt;
}

// The texts of the buttons whose standard texts have no mnemonic.
struct ButtonText {
  QMessageBox::StandardButton button;
  const char* text;
};

constexpr ButtonText kButtonTexts[] = {
    {QMessageBox::Save, "&Save"},
    {QMessageBox::Discard, "&Discard"},
};

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, kProgramName, text, buttons, parent);
  for (const ButtonText& label : kButtonTexts) {
    if (QAbstractButton* button = box.button(label.button)) button->setText(label.text);
  }
  // Enter answers the box as it asks: saves, or does what the question offers.
  if (buttons.testFlag(QMessageBox::Save)) {
    box.setDefaultButton(QMessageBox::Save);
  } else if (buttons.testFlag(QMessageBox::Yes)) {
    box.setDefaultButton(QMessageBox::Yes);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The suffix a name filter asks for: "txt" of "Plain text (*.txt)".
QString FilterSuffix(const QString& filter) {
  const qsizetype star = filter.indexOf(QStringLiteral("(*."));
  if (star < 0) return {};
  const qsizetype start = star + 3;
  return filter.mid(start, filter.indexOf(u')', start) - start);
}

QString ChooseFile(QWidget* parent, MainWindow::FileDialog kind, const QString& start,
                   const QString& filters, QString& selectedFilter) {
  static constexpr const char* kCaptions[] = {"Open Design", "Save Design As", "Export Statblock",
                                              "Open Folder"};
  if (kind == MainWindow::FileDialog::Folder) {
    return QFileDialog::getExistingDirectory(parent, kCaptions[static_cast<int>(kind)], start);
  }
  QFileDialog dialog(parent, kCaptions[static_cast<int>(kind)], start, filters);
  const bool open = kind == MainWindow::FileDialog::Open;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A name typed without a suffix takes the one of the file type chosen.
  const auto takeSuffix = [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(FilterSuffix(filter));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
  if (!selectedFilter.isEmpty()) dialog.selectNameFilter(selectedFilter);
  takeSuffix(dialog.selectedNameFilter());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().front();
}

// The platform's key sequences for a standard command, or `fallback` where
// it has none (Quit and Save As under some platforms).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const char* fallback) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty()) keys.append(QKeySequence(fallback));
  return keys;
}

// The folder of a file, the home folder as "~".
QString ShortFolder(const QString& path) {
  const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  const QString home = QDir::toNativeSeparators(QDir::homePath());
  if (folder == home) return QStringLiteral("~");
  if (folder.startsWith(home + QDir::separator())) return u'~' + folder.mid(home.size());
  return folder;
}

// A menu item's text for a file name: its own ampersands doubled.
QString MenuText(const QString& text) {
  return QString(text).replace(u'&', QStringLiteral("&&"));
}

// The last files opened or saved, newest first: at most kRecentCount, however
// many the settings hold.
QStringList RecentFiles() {
  return QSettings().value(kRecentKey).toStringList().mid(0, kRecentCount);
}

// A design file dragged from a file manager: one local file.
std::optional<std::string> DroppedFile(const QMimeData* data) {
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  // The path as the file system spells it: the address's escapes are its
  // bytes, which need not be UTF-8 (toLocalFile would lose them).
  return QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1())
      .toStdString();
}

// A design file or a design code dragged onto the window.
bool DroppedDesign(const QMimeData* data) {
  return DroppedFile(data) || DroppedDesignCode(data);
}

// An icon of the base style, loaded when it is first drawn.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Icon() const {
    if (!icon_) icon_ = style_->standardIcon(which_);
    return *icon_;
  }

  const QStyle* style_;
  QStyle::StandardPixmap which_;
  mutable std::optional<QIcon> icon_;
};

// The application's style as it is, but for the icon of the menu bar's
// overflow button: the bar takes it as it is built, the button stays hidden
// while the menus fit, and the base style loads it from a file, which loads
// and asks every image format plugin first.
class ApplicationStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton) {
      return QIcon(new DeferredIconEngine(baseStyle(), which));
    }
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

QStyle* CreateApplicationStyle() {
  return new ApplicationStyle;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      form_(new TForm1(this)),
      presenter_([this](QMessageBox::Icon icon, const QString& text,
                        QMessageBox::StandardButtons buttons) {
        return ShowBox(this, icon, text, buttons);
      }),
      chooser_([this](FileDialog dialog, const QString& start, const QString& filters,
                      QString& selectedFilter) {
        return ChooseFile(this, dialog, start, filters, selectedFilter);
      }),
      printDialog_([this](QPrinter& printer) { return RunPrintDialog(this, printer); }),
      restoreStarter_([](const QString& copyName, int cascadeIndex) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kRestoreVariable, copyName);
        StartFurtherWindow(cascadeIndex, {}, environment);
      }) {
  setObjectName("MainWindow");
  // The form keeps its designed size; where the window is smaller, as on a
  // small screen, it scrolls.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName("FormScrollArea");
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  // Tab goes from control to control, never to the scroll area itself.
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidget(form_);
  setCentralWidget(scroller);
  CreateMenus();
  // The marker follows the history: undone back to the saved state, the
  // design is unmodified again.
  form_->Model().SubscribeHistory([this] {
    setWindowModified(!form_->Model().IsAtSavedState());
    UpdateTitle();
  });
  connect(form_, &TForm1::designed, this, [this](const Statblock& statblock) {
    lastDesign_ = LastDesign{statblock, form_->Model().ForFile()};
    exportAction_->setEnabled(true);
  });
  fileWatch_ = new FileWatch(this, [this] { FileChangedOnDisk(); });
  recovery_ = new RecoveryCopy(
      form_->Model(), [this](const QString& text) { Say(text); }, this);
  setAcceptDrops(true);
  // The edits and the memo take dropped text; a design file dropped on them
  // opens as one dropped anywhere else on the window does.
  for (QWidget* widget : form_->findChildren<QWidget*>()) {
    if (widget->acceptDrops()) widget->installEventFilter(this);
  }
  statusBar()->setObjectName("StatusBar");
  move(kFormPosition);
  resize(DesignedSize());
  // Where the window stood when one was last closed, on the same screen.
  restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
  FitOnScreen();
  KeepDialogsOnScreen();
  UpdateTitle();
}

QSize MainWindow::DesignedSize() const {
  // The heights the window's layout gives the bars: the menu bar's for the
  // form's width, which in some styles is not that of its size hint.
  const int menuHeight = menuBar()->heightForWidth(kFormSize.width());
  return kFormSize + QSize(0, (menuHeight < 0 ? menuBar()->sizeHint().height() : menuHeight) +
                                  statusBar()->sizeHint().height());
}

// The armoury goes first, while the window is whole: hiding it as the
// widgets go tells the window's Armoury item, which reads the window.
MainWindow::~MainWindow() {
  delete armoury_;
}

void MainWindow::Cascade(int index) {
  if (index <= 0 || !screen()) return;
  cascaded_ = true;
  SetFrame(CascadeFrame(frameGeometry(), index, UsableArea(*screen())));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FitOnScreen();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager's own move after it framed the window.
  const bool placing = framed_.isValid() && framed_.elapsed() < kPlacingMilliseconds;
  if (placing || FrameMargins() != fittedMargins_) FollowFrame();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (FrameMargins() != fittedMargins_) FollowFrame();
}

// A window manager puts its frame around the window after the window is
// shown, says how thick it is later still, and may then move the window
// into the frame's place: the window fits itself again when the frame's
// thickness changes, and when it is moved soon after.
void MainWindow::FollowFrame() {
  if (FrameMargins() != fittedMargins_) framed_.start();
  FitOnScreen();
}

QSize MainWindow::FrameMargins() const {
  return frameGeometry().size() - size();
}

void MainWindow::SetFrame(const QRect& frame) {
  resize(frame.size() - FrameMargins());
  move(frame.topLeft());
}

void MainWindow::FitOnScreen() {
  fittedMargins_ = FrameMargins();
  if (!screen() || isMaximized() || isFullScreen()) return;
  const QRect frame = frameGeometry();
  const QRect area = UsableArea(*screen());
  // A window of a cascade keeps its place in it.
  const QRect fitted = FitFrame(cascaded_ ? ShrinkOnto(frame, area) : frame, area);
  if (fitted != frame) SetFrame(fitted);
}

void MainWindow::CreateMenus() {
  struct Item {
    const char* name;
    const char* text;
    QList<QKeySequence> shortcuts;
  };
  const auto add = [this](QMenu* menu, const Item& item) {
    QAction* action = menu->addAction(item.text);
    action->setObjectName(item.name);
    action->setShortcuts(item.shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
  };
  const auto on = [](QAction* action, auto receiver, auto command) {
    connect(action, &QAction::triggered, receiver, command);
  };

  QMenu* file = menuBar()->addMenu("&File");
  on(add(file, {"NewAction", "&New", StandardKeys(QKeySequence::New, "Ctrl+N")}), this,
     &MainWindow::NewDesign);
  on(add(file, {"OpenAction", "&Open…", StandardKeys(QKeySequence::Open, "Ctrl+O")}), this,
     &MainWindow::OpenDesign);
  recentMenu_ = file->addMenu("Open &Recent");
  recentMenu_->setObjectName("RecentMenu");
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::ShowRecentFiles);
  on(add(file, {"OpenFolderAction", "Open &Folder…", {QKeySequence("Ctrl+Shift+O")}}), this,
     &MainWindow::ChooseFolder);
  file->addSeparator();
  on(add(file, {"SaveAction", "&Save", StandardKeys(QKeySequence::Save, "Ctrl+S")}), this,
     &MainWindow::Save);
  on(add(file, {"SaveAsAction", "Save &As…", StandardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S")}),
     this, &MainWindow::SaveAs);
  exportAction_ = add(file, {"ExportAction", "&Export Statblock…", {QKeySequence("Ctrl+E")}});
  exportAction_->setEnabled(false);
  on(exportAction_, this, &MainWindow::ExportStatblock);
  // Printing, as exporting, needs a statblock.
  const auto printing = [&](const Item& item, void (MainWindow::*command)()) {
    QAction* action = add(file, item);
    action->setEnabled(false);
    connect(exportAction_, &QAction::enabledChanged, action, &QAction::setEnabled);
    on(action, this, command);
    return action;
  };
  QAction* print = printing({"PrintAction", "&Print…", StandardKeys(QKeySequence::Print, "Ctrl+P")},
                            &MainWindow::PrintStatblock);
  printing({"PrintPreviewAction", "Print Pre&view…", {}}, &MainWindow::PreviewStatblock);
  GiveShortcutsPriority(form_, {exportAction_, print});
  file->addSeparator();
  on(add(file, {"CloseAction", "&Close", {QKeySequence("Ctrl+W")}}), this, &QWidget::close);
  on(add(file, {"QuitAction", "&Quit", StandardKeys(QKeySequence::Quit, "Ctrl+Q")}), this,
     &QWidget::close);

  // The form's own actions: their shortcuts reach them wherever the focus
  // is in the window.
  const auto adopt = [](QMenu* menu, QAction* action) {
    action->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(action);
  };

  QMenu* edit = menuBar()->addMenu("&Edit");
  adopt(edit, form_->UndoAction());
  adopt(edit, form_->RedoAction());
  edit->addSeparator();
  // Paste with no edit to take the text opens the design code it may hold.
  new EditCommands(this, edit, [this] { PasteDesignCode(); });
  edit->addSeparator();
  QAction* copyStatblock =
      add(edit, {"CopyStatblockAction", "Copy &Statblock", {QKeySequence("Ctrl+Shift+C")}});
  on(copyStatblock, this, &MainWindow::CopyStatblock);
  QAction* copyCard = add(edit, {"CopyCardImageAction", "Copy Card as &Image", {}});
  copyCard->setEnabled(false);
  connect(exportAction_, &QAction::enabledChanged, copyCard, &QAction::setEnabled);
  on(copyCard, this, &MainWindow::CopyCardImage);
  on(add(edit, {"CopyDesignCodeAction", "Copy Design Co&de", {QKeySequence("Ctrl+Shift+K")}}), this,
     &MainWindow::CopyDesignCode);
  on(add(edit, {"PasteDesignCodeAction", "Paste Desi&gn Code…", {QKeySequence("Ctrl+Shift+V")}}),
     this, &MainWindow::PasteDesignCode);
  // Nothing to copy while the memo is empty.
  const QPlainTextEdit* memo = form_->Memo();
  const auto followMemo = [copyStatblock, memo] {
    copyStatblock->setEnabled(!memo->document()->isEmpty());
  };
  connect(memo, &QPlainTextEdit::textChanged, copyStatblock, followMemo);
  followMemo();

  QMenu* view = menuBar()->addMenu("&View");
  armouryAction_ = add(view, {"ArmouryAction", "&Armoury", {QKeySequence("Ctrl+Shift+A")}});
  armouryAction_->setCheckable(true);
  connect(armouryAction_, &QAction::toggled, this, [this](bool shown) {
    if (shown || armoury_) Armoury()->setVisible(shown);
  });
  // Shown by the user, the armoury takes the keys at its filter.
  connect(armouryAction_, &QAction::triggered, this, [this](bool shown) {
    if (shown) Armoury()->FocusFilter();
  });

  QMenu* design = menuBar()->addMenu("&Design");
  on(add(design, {"DesignAction", "&Design", {QKeySequence("Ctrl+D")}}), form_,
     &TForm1::DesignButtonClick);
  on(add(design, {"RandomizeAction", "&Randomize", {QKeySequence("Ctrl+R")}}), form_,
     &TForm1::RandomButtonClick);
  design->addSeparator();
  adopt(design, form_->DesignAsYouGoAction());
  adopt(design, form_->PinAction());
  design->addSeparator();
  const auto present = [](QDialog* dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  };
  on(add(design, {"ExploreAction", "&Explore Variants…", {QKeySequence("Ctrl+Shift+E")}}), this,
     [this, present] { present(Explorer()); });
  on(add(design, {"FindAction", "&Find a Design…", StandardKeys(QKeySequence::Find, "Ctrl+F")}),
     this, [this, present] { present(Finder()); });

  QMenu* help = menuBar()->addMenu("&Help");
  on(add(help, {"HelpAction", "Ferrovane &Help", StandardKeys(QKeySequence::HelpContents, "F1")}),
     this, &MainWindow::ShowHelp);
  help->addSeparator();
  on(add(help, {"AboutQtAction", "About &Qt", {}}), qApp, &QApplication::aboutQt);
  on(add(help, {"AboutAction", "&About Ferrovane", {}}), this, &MainWindow::ShowAbout);
}

void MainWindow::ShowRecentFiles() {
  recentMenu_->clear();
  const QStringList files = RecentFiles();
  QHash<QString, int> named;
  for (const QString& path : files) ++named[QFileInfo(path).fileName()];
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    // "&1" to "&9", then "1&0".
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    // Two files of one name tell themselves apart by their folders.
    QString name = QFileInfo(path).fileName();
    if (named.value(name) > 1) name += QStringLiteral(" — ") + ShortFolder(path);
    QAction* action = recentMenu_->addAction(number + u' ' + MenuText(name));
    action->setToolTip(path);
    connect(action, &QAction::triggered, this, [this, path] { OpenAfterAsking(path); });
  }
  if (files.isEmpty()) {
    recentMenu_->addAction("(&No Recent Files)")->setEnabled(false);
    return;
  }
  recentMenu_->addSeparator();
  connect(recentMenu_->addAction("&Clear Menu"), &QAction::triggered, this,
          [] { QSettings().remove(kRecentKey); });
}

void MainWindow::ForgetRecent(const std::string& path) {
  const std::string absolute = AbsoluteNativePath(path);
  if (!QtHoldsPath(absolute)) return;
  QStringList files = RecentFiles();
  if (files.removeAll(QFile::decodeName(QByteArray::fromStdString(absolute))) > 0) {
    QSettings().setValue(kRecentKey, files);
  }
}

// A file whose name Qt cannot hold would come back from the menu as
// another one: it is not listed.
void MainWindow::RememberRecent(const std::string& path) {
  const std::string native = AbsoluteNativePath(path);
  if (!QtHoldsPath(native)) return;
  const QString absolute = QFile::decodeName(QByteArray::fromStdString(native));
  QStringList files = RecentFiles();
  files.removeAll(absolute);
  files.prepend(absolute);
  QSettings().setValue(kRecentKey, files.mid(0, kRecentCount));
}

void MainWindow::ShowHelp() {
  // Made on first use: the manual costs the start-up nothing.
  if (!help_) help_ = new HelpBrowser(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void MainWindow::ShowAbout() {
  presenter_(
      QMessageBox::Information,
      QStringLiteral("%1 %2\n\nDesigns ray and beam weapons for a tabletop role-playing "
                     "game.\n\nLicence: %3\n\nBuilt with Qt %4, running on Qt %5.")
          .arg(kProgramName, FERROVANE_VERSION, FERROVANE_LICENSE, QT_VERSION_STR, qVersion()),
      QMessageBox::Ok);
}

void MainWindow::NewDesign() {
  if (!MayDiscardChanges()) return;
  form_->Model().Reset();
  StartDocument();
  Say(QStringLiteral("New design"));
}

void MainWindow::OpenDesign() {
  if (!MayDiscardChanges()) return;
  QString filter;
  const QString path =
      chooser_(FileDialog::Open, QFileInfo(FilePath()).path(), kDesignFilters, filter);
  if (!path.isEmpty()) OpenFile(path);
}

void MainWindow::OpenAfterAsking(const QString& path) {
  OpenNativeAfterAsking(NativePath(path));
}

void MainWindow::OpenNativeAfterAsking(const std::string& path) {
  if (MayDiscardChanges()) OpenNativeFile(path);
}

bool MainWindow::OpenFile(const QString& path) {
  return OpenNativeFile(NativePath(path));
}

bool MainWindow::OpenNativeFile(const std::string& path) {
  const DesignFile design = LoadDesignFile(path);
  if (design.error) {
    ShowError(QStringLiteral("Cannot open %1:\n%2")
                  .arg(ShownFileName(path), ToQString(design.error->message)));
    ForgetRecent(path);
    return false;
  }
  const std::vector<ControlId> commas = form_->Model().Open(design, AbsoluteNativePath(path));
  StartDocument();
  if (!commas.empty()) TellOfDecimalCommas(ShownFileName(path), design.inputs, commas);
  RememberRecent(path);
  Say(QStringLiteral("Opened %1").arg(DisplayName()));
  return true;
}

void MainWindow::OfferLeftCopies(int cascadeIndex) {
  for (LeftCopy& copy : ClaimLeftCopies()) {
    const QMessageBox::StandardButton answer =
        presenter_(QMessageBox::Question, copy.Question(),
                   QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Discard) copy.Discard();
    if (answer != QMessageBox::Yes) continue;
    if (!isWindowModified() && (FilePath().isEmpty() || copy.File() == File())) {
      Restore(copy);
    } else {
      restoreStarter_(copy.Release(), cascadeIndex++);
    }
  }
}

void MainWindow::RestoreLeftCopy(const QString& name) {
  if (std::optional<LeftCopy> copy = ClaimLeftCopy(name)) Restore(*copy);
}

void MainWindow::Restore(LeftCopy& copy) {
  form_->Model().Open(copy.Design(), copy.File(), false);
  StartDocument();
  recovery_->Adopt(copy);
  Say(QStringLiteral("Restored the unsaved changes to %1").arg(DisplayName()));
}

void MainWindow::TellOfDecimalCommas(const QString& name, const DesignInputs& read,
                                     const std::vector<ControlId>& commas) {
  QStringList fields;
  for (const ControlId id : commas) {
    fields.append(ToQString(Spec(id).name()) + u'=' + ToQString(read.*Spec(id).text));
  }
  presenter_(QMessageBox::Information,
             QStringLiteral("%1 writes numbers with a decimal comma (%2). They are read as the "
                            "numbers meant; save the design to write them with a decimal point, "
                            "as design files do in every language.")
                 .arg(name, fields.join(QStringLiteral(", "))),
             QMessageBox::Ok);
}

void MainWindow::StartDocument() {
  // Designing as you go, the memo already shows the new design's statblock.
  if (!form_->DesignAsYouGoAction()->isChecked()) ForgetStatblock();
}

void MainWindow::ForgetStatblock() {
  form_->ClearMemo();
  lastDesign_.reset();
  exportAction_->setEnabled(false);
}

bool MainWindow::Save() {
  return File().empty() ? SaveAs() : WriteTo(File());
}

bool MainWindow::SaveAs() {
  // The weapon's name, in the design's folder.
  const QString name = SuggestedFileName(QString::fromStdString(form_->Model().Inputs().NameEdit));
  const QString start = QFileInfo(FilePath()).dir().filePath(name);
  QString filter;
  const QString path = chooser_(FileDialog::SaveAs, start, kDesignFilters, filter);
  if (path.isEmpty()) return false;
  const std::string native = AbsoluteNativePath(NativePath(path));
  if (!WriteTo(native)) return false;
  form_->Model().SetFile(native);
  RememberRecent(native);
  return true;
}

bool MainWindow::WriteTo(const std::string& path) {
  const auto failure = WriteAtomically(path, WriteDesignFileWithHeader(form_->Model().ForFile()));
  if (failure) {
    ShowError(QStringLiteral("Cannot save %1:\n%2").arg(ShownFileName(path), *failure));
    return false;
  }
  form_->Model().MarkSaved();
  fileWatch_->Note();
  if (armoury_) armoury_->Model().Refresh();
  Say(QStringLiteral("Saved %1").arg(ShownFileName(path)));
  return true;
}

void MainWindow::ChooseFolder() {
  QString filter;
  const QString start = armoury_ && !armoury_->Model().Folder().isEmpty()
                            ? armoury_->Model().Folder()
                            : QFileInfo(FilePath()).path();
  const QString folder = chooser_(FileDialog::Folder, start, {}, filter);
  if (!folder.isEmpty()) OpenFolder(folder);
}

void MainWindow::OpenFolder(const QString& folder) {
  Armoury()->OpenFolder(folder);
}

// A design applied from Explore or Find is designed, as the form's own
// changes are while designing as you go.
ExploreDialog* MainWindow::Explorer() {
  if (explorer_) return explorer_;
  explorer_ = new ExploreDialog(form_->Model(), this);
  connect(explorer_, &ExploreDialog::applied, form_, [this] { form_->Design(true); });
  return explorer_;
}

FindDialog* MainWindow::Finder() {
  if (finder_) return finder_;
  finder_ = new FindDialog(form_->Model(), this);
  connect(finder_, &FindDialog::applied, form_, [this] { form_->Design(true); });
  return finder_;
}

ArmouryDock* MainWindow::Armoury() {
  if (armoury_) return armoury_;
  armoury_ = new ArmouryDock(this);
  armoury_->SetConfirm([this](const QString& question) {
    return presenter_(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  });
  armoury_->SetErrorPresenter([this](const QString& message) { ShowError(message); });
  armoury_->SetPrintDialog([this](QPrinter& printer) { return printDialog_(printer); });
  armoury_->SetPreview([this](QPrintPreviewDialog& preview) { preview_(preview); });
  armoury_->SetExportChooser([this](const QString& filters, QString& selectedFilter) {
    const QString start = armoury_->Model().Folder() + QStringLiteral("/Armoury.csv");
    return chooser_(FileDialog::Export, start, filters, selectedFilter);
  });
  armoury_->Model().SetOpenFile(File());
  connect(armoury_, &ArmouryDock::openRequested, this, &MainWindow::OpenNativeAfterAsking);
  connect(armoury_, &ArmouryDock::trashed, this, &MainWindow::TellOfTrashed);
  connect(armoury_, &ArmouryDock::statusMessage, this, &MainWindow::Say);
  // The dock is hidden also while the window is destroyed: the check asks
  // only the dock and the action, never the window, by then no longer whole.
  connect(armoury_, &QDockWidget::visibilityChanged, armouryAction_,
          [dock = armoury_, action = armouryAction_](bool visible) {
            if (dock->isHidden() == action->isChecked()) {
              const QSignalBlocker blocker(action);
              action->setChecked(visible || !dock->isHidden());
            }
          });
  addDockWidget(Qt::BottomDockWidgetArea, armoury_);
  armouryAction_->setChecked(true);
  // The dock takes its room below the form, not out of it, where the
  // screen has the room.
  resize(width(), height() + armoury_->sizeHint().height());
  FitOnScreen();
  return armoury_;
}

void MainWindow::ExportStatblock() {
  DesignIfOutOfDate();
  if (!lastDesign_) return;
  const std::optional<Statblock>& pinned = form_->PinnedStatblock();
  std::vector<const StatblockFormatRow*> types;
  for (const StatblockFormatRow& row : StatblockFormats()) {
    if (row.exported && (pinned || !row.needsPinned)) types.push_back(&row);
  }
  QStringList filters;
  for (const StatblockFormatRow* type : types) filters.append(ToQString(type->filter));
  QString filter = filters.front();
  const QString base =
      FilePath().isEmpty() ? QStringLiteral("Untitled") : QFileInfo(FilePath()).completeBaseName();
  // The design's folder, as Open starts in it.
  const QString start =
      FilePath().isEmpty() ? base + ".txt" : QFileInfo(FilePath()).dir().filePath(base + ".txt");
  QString path = chooser_(FileDialog::Export, start, filters.join(";;"), filter);
  if (path.isEmpty()) return;
  std::vector<StatblockFormat> offered;
  for (const StatblockFormatRow* type : types) offered.push_back(type->format);
  const auto chosen = std::ranges::find(
      types, filter, [](const StatblockFormatRow* type) { return ToQString(type->filter); });
  const ExportFile file = FormatForFileName(
      path.toStdString(), offered, (chosen == types.end() ? types.front() : *chosen)->format);
  path = QString::fromStdString(file.path);
  const std::string content =
      file.format == StatblockFormat::Pdf ? StatblocksPdf(Printed()).toStdString()
      : file.format == StatblockFormat::Png
          ? print::PngBytes(StatblockImage(Printed())).toStdString()
          : ferrovane::ExportStatblock(lastDesign_->statblock, lastDesign_->inputs, file.format,
                                       pinned ? &*pinned : nullptr);
  if (content.empty()) {
    ShowError(file.format == StatblockFormat::Png
                  ? QStringLiteral("Cannot draw the image of the card.")
                  : QStringLiteral("Cannot draw the PDF of the statblock."));
    return;
  }
  if (const auto failure = WriteAtomically(NativePath(path), content)) {
    ShowError(QStringLiteral("Cannot export to %1:\n%2").arg(QFileInfo(path).fileName(), *failure));
    return;
  }
  Say(QStringLiteral("Exported the statblock to %1").arg(QFileInfo(path).fileName()));
}

void MainWindow::PrintStatblock() {
  DesignIfOutOfDate();
  if (!lastDesign_) return;
  TellOfPrint(PrintWithDialog(Printed(), printDialog_));
}

void MainWindow::PreviewStatblock() {
  DesignIfOutOfDate();
  if (!lastDesign_) return;
  TellOfPrint(PreviewPrint(Printed(), this, preview_));
}

PrintedStatblocks MainWindow::Printed() const {
  const std::optional<Statblock>& pinned = form_->PinnedStatblock();
  PrintedStatblocks printed{lastDesign_->statblock,
                            pinned ? &*pinned : nullptr,
                            QString::fromStdString(DesignCode(lastDesign_->inputs)),
                            QFileInfo(FilePath()).completeBaseName(),
                            {},
                            {}};
  if (pinned) {
    for (const ChangedLine& changed : form_->ChangedLinesMarked()) {
      printed.changed.push_back(changed.line);
    }
    printed.summary = form_->PinSummary();
  }
  return printed;
}

void MainWindow::CopyCardImage() {
  DesignIfOutOfDate();
  if (!lastDesign_) return;
  const QImage image = StatblockImage(Printed());
  if (image.isNull()) {
    ShowError(QStringLiteral("Cannot draw the image of the card."));
    return;
  }
  QGuiApplication::clipboard()->setImage(image);
  Say(QStringLiteral("Copied the card as an image"));
}

void MainWindow::TellOfPrint(const std::optional<DialogPrint>& printed) {
  if (!printed) return;
  if (printed->result.outcome == PrintResult::Outcome::Printed) {
    Say(printed->text);
  } else {
    ShowError(printed->text);
  }
}

// The memo's lines, each ending in a line end as the headless tool prints
// them, so that a pasted statblock ends its last line.
void MainWindow::CopyStatblock() {
  DesignIfOutOfDate();
  QString text = form_->MemoText();
  if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
  Say(QStringLiteral("Statblock copied"));
}

// Copy, Export, Print and Print Preview hand out the statblock of the form
// as it stands: where the form has changed since the memo's Design, they
// design it first.
void MainWindow::DesignIfOutOfDate() {
  if (form_->IsMemoOutOfDate()) form_->DesignButtonClick();
}

bool MainWindow::MayDiscardChanges() {
  if (!isWindowModified()) return true;
  switch (presenter_(QMessageBox::Warning, QStringLiteral("Save changes to %1?").arg(DisplayName()),
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
      return Save();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

QString MainWindow::DisplayName() const {
  return File().empty() ? QStringLiteral("Untitled") : ShownFileName(File());
}

void MainWindow::UpdateTitle() {
  setWindowTitle(DisplayName() + QStringLiteral("[*] — ") + kProgramName);
  // The watch follows the document's file, through Open, Save As and Undo.
  if (fileWatch_) fileWatch_->Follow(File());
  if (armoury_) armoury_->Model().SetOpenFile(File());
}

void MainWindow::FileChangedOnDisk() {
  const QString name = DisplayName();
  const QString losing =
      isWindowModified() ? QStringLiteral(", and lose the changes made here") : QString();
  const bool reload =
      presenter_(QMessageBox::Question,
                 QStringLiteral("%1 has been changed by another program.\n\nReload it%2? "
                                "No keeps the design as the window shows it.")
                     .arg(name, losing),
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  // Either way the window has been told of what the file holds now.
  fileWatch_->Note();
  if (reload && OpenNativeFile(File())) Say(QStringLiteral("Reloaded %1").arg(name));
}

void MainWindow::TellOfTrashed(const std::vector<std::string>& paths) {
  const QString what = paths.size() == 1 ? ShownFileName(paths.front())
                                         : QStringLiteral("%1 design files").arg(paths.size());
  if (File().empty() || std::ranges::find(paths, AbsoluteNativePath(File())) == paths.end()) {
    Say(QStringLiteral("Moved %1 to the trash").arg(what));
    return;
  }
  const QString design = paths.size() == 1
                             ? QStringLiteral("its design")
                             : QStringLiteral("the design of %1").arg(ShownFileName(File()));
  form_->Model().ForgetFile();
  Say(QStringLiteral("Moved %1 to the trash; %2 stays open, unsaved, with no file")
          .arg(what, design));
}

void MainWindow::Say(const QString& text) {
  statusBar()->showMessage(text, kStatusMilliseconds);
}

void MainWindow::ShowError(const QString& text) {
  presenter_(QMessageBox::Critical, text, QMessageBox::Ok);
}

// Written only when it changed: writing the settings file syncs it to the
// disk, which takes longer than the window's whole start, and a window
// closed where it opened would write the same bytes again.
void MainWindow::SaveGeometry() const {
  QSettings settings;
  const QByteArray geometry = saveGeometry();
  if (settings.value(kGeometryKey).toByteArray() != geometry) {
    settings.setValue(kGeometryKey, geometry);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (MayDiscardChanges()) {
    SaveGeometry();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DroppedDesign(drag->mimeData())) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!DroppedDesign(drop->mimeData())) break;
      dropEvent(drop);
      return true;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedDesign(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const auto path = DroppedFile(event->mimeData());
  const auto code = DroppedDesignCode(event->mimeData());
  if (!path && !code) return;
  event->acceptProposedAction();
  // The drag ends first; the question and the error box come after it.
  QTimer::singleShot(0, this, [this, path, code] {
    if (path) {
      OpenNativeAfterAsking(*path);
    } else {
      OpenCodeAfterAsking(*code);
    }
  });
}

}  // namespace ferrovane
