// The armoury's rows and Move to Trash, on a fresh account (no
// ~/.local/share): each row stands for its file by the file's own bytes,
// whatever they are, and opening, saving, printing and trashing act on that
// very file; a file goes to the user's trash or stays, and each one that
// stays is named; the open design's file trashed leaves the design open
// with no file; the armoury is reached, and files trashed, by keys alone.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/window/window_test_fixture.h"
#include "window/armoury_view.h"
#include "window/main_window.h"

namespace ferrovane {
namespace {

namespace fs = std::filesystem;

// The two names of one look where a QString stands between: the fourth
// byte of the first is no UTF-8, the second holds U+FFFD itself.
const std::string kInvalid = "a\xff.design";
// Decoded into a QString, the byte ff of the name above becomes U+FFFD, which is written out again
// as ef bf bd: a path that passes through a QString would lead from the first file to this one.
const std::string kReplacement = "a\xef\xbf\xbd.design";
const std::string kInvalidDesign = "NameEdit=Invalid\nBeamTypeBox=0\nDamEdit=3\n";
const std::string kReplacementDesign = "NameEdit=Replacement\nBeamTypeBox=0\nDamEdit=3\n";

void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The names in the folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that does not exist gives no entries instead of an exception, so
  // an empty result means empty or absent.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().native());
  }
  std::ranges::sort(names);
  return names;
}

int Column(ArmouryColumn column) {
  return static_cast<int>(column);
}

}  // namespace

// Each test function, and each data row, runs between its own init and cleanup. A test writes its
// files first, for LoadArmoury to list; the outcome is then read from the recorded boxes, the
// status bar and the disk. answer_, boxes_, dialogs_ and chosenFile_ come from the fixture.
class ArmouryTrashTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void eachRowStandsForItsFilesBytes();
  void savingAndPrintingActOnTheRowsFile();
  void deleteMovesTheRowsFileToTheHomeTrash_data();
  void deleteMovesTheRowsFileToTheHomeTrash();
  void eachFileThatStaysIsNamedAndTheRestMove();
  void theTrashQuestionNamesUpToFiveFiles_data();
  void theTrashQuestionNamesUpToFiveFiles();
  void theOpenDesignTrashedStaysOpenWithNoFile();
  void keysReachTheArmouryAndEnterMovesTheFiles();

 private:
  std::string Folder() const { return dir_->path().toStdString(); }
  // Holds only once init has unset XDG_DATA_HOME: the desktop's trash then lies under HOME, with
  // the files in files/ and their .trashinfo files in info/.
  std::string Trash() const { return home_->path().toStdString() + "/.local/share/Trash"; }
  QString Status() const { return window_->statusBar()->currentMessage(); }
  // The armoury of the test's folder, loaded.
  ArmouryDock* LoadArmoury(int rows);
  // The proxy row of the file below the folder.
  int ViewRow(const std::string& file) const;
  void Select(const std::vector<std::string>& files);
  // Delete on the table, answered `answer`.
  void PressDelete(QMessageBox::StandardButton answer);

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> current_;
  QString startFolder_;
};

void ArmouryTrashTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("armoury_trash_test");
}

void ArmouryTrashTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  current_ = std::make_unique<QTemporaryDir>();
  qputenv("HOME", home_->path().toUtf8());
  // A set XDG_DATA_HOME would win over HOME/.local/share and put the trash outside home_.
  qunsetenv("XDG_DATA_HOME");
  // Qt's own Move to Trash, finding no trash, made files/ and info/ here.
  startFolder_ = QDir::currentPath();
  QDir::setCurrent(current_->path());
  BuildMainWindow();
}

void ArmouryTrashTest::cleanup() {
  DropMainWindow();
  QVERIFY2(Names(current_->path().toStdString()).empty(), "nothing in the current folder");
  // Leaves current_ before it is deleted, so that the next init does not ask for the current path
  // from inside a removed folder.
  QDir::setCurrent(startFolder_);
  current_.reset();
  home_.reset();
}

ArmouryDock* ArmouryTrashTest::LoadArmoury(int rows) {
  window_->OpenFolder(dir_->path());
  ArmouryDock* dock = window_->Armoury();
  // On a timeout the macro does a plain return, which compiles only in a void function, hence the
  // lambda. The failure is recorded, but LoadArmoury still returns the dock. The count is that of
  // the whole model, not of the rows the filter lets through.
  [&] {
    QTRY_VERIFY_WITH_TIMEOUT(!dock->Model().Loading() && dock->Model().rowCount() == rows, 5000);
  }();
  return dock;
}

int ArmouryTrashTest::ViewRow(const std::string& file) const {
  QAbstractItemModel* shown = window_->Armoury()->View()->model();
  // Searches the view's model, so the row fits the view and not dock->Model(). Paths are compared
  // as bytes, which keeps the two lookalike names apart.
  for (int row = 0; row < shown->rowCount(); ++row) {
    if (shown->index(row, 0).data(ArmouryModel::kPathRole).toByteArray().toStdString() ==
        Folder() + '/' + file) {
      return row;
    }
  }
  return -1;
}

void ArmouryTrashTest::Select(const std::vector<std::string>& files) {
  QTableView* view = window_->Armoury()->View();
  view->clearSelection();
  for (const std::string& file : files) {
    // Select adds to the selection, so the rows pile up over the loop; ClearAndSelect would leave
    // just the last file. Rows widens the one index to its whole row.
    view->selectionModel()->select(view->model()->index(ViewRow(file), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void ArmouryTrashTest::PressDelete(QMessageBox::StandardButton answer) {
  // The answer has to stand before the key is sent: the question is asked and answered inside
  // keyClick, and callers check boxes_ and the disk as soon as this returns.
  answer_ = answer;
  QTableView* view = window_->Armoury()->View();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Delete);
}

void ArmouryTrashTest::eachRowStandsForItsFilesBytes() {
  Write(Folder() + '/' + kInvalid, kInvalidDesign);
  Write(Folder() + '/' + kReplacement, kReplacementDesign);
  ArmouryDock* dock = LoadArmoury(2);
  QAbstractItemModel* shown = dock->View()->model();
  // The File column shows a byte that is no UTF-8 as an escape of four characters, while a real
  // U+FFFD is shown as itself, so the two rows can be told apart by eye.
  const struct {
    std::string file;
    QString name;
    QString shownFile;
  } rows[] = {{kInvalid, "Invalid", "a\\xff.design"},
              {kReplacement, "Replacement", QString::fromUtf8("a\xef\xbf\xbd.design")}};
  for (const auto& row : rows) {
    const int at = ViewRow(row.file);
    QVERIFY2(at >= 0, qPrintable(row.name));
    QCOMPARE(shown->index(at, Column(ArmouryColumn::Name)).data().toString(), row.name);
    QCOMPARE(shown->index(at, Column(ArmouryColumn::File)).data().toString(), row.shownFile);
    QCOMPARE(shown->index(at, Column(ArmouryColumn::Error)).data().toString(), QString());
    // Enter opens that very file.
    dock->View()->setFocus();
    dock->View()->setCurrentIndex(shown->index(at, 0));
    QTest::keyClick(dock->View(), Qt::Key_Return);
    QCOMPARE(window_->File(), Folder() + '/' + row.file);
    QCOMPARE(ToQString(window_->Form().Model().Inputs().NameEdit), row.name);
    QVERIFY2(window_->windowTitle().startsWith(row.shownFile), qPrintable(window_->windowTitle()));
  }
  // The second row opens over the first without a question, since a design just opened has no
  // changes.
  QVERIFY(boxes_.isEmpty());
}

void ArmouryTrashTest::savingAndPrintingActOnTheRowsFile() {
  Write(Folder() + '/' + kInvalid, kInvalidDesign);
  Write(Folder() + '/' + kReplacement, kReplacementDesign);
  ArmouryDock* dock = LoadArmoury(2);
  QVERIFY(window_->OpenNativeFile(Folder() + '/' + kInvalid));
  window_->Form().Model().SetText(ControlId::NameEdit, "Invalid Mk 2");
  QVERIFY(window_->Save());
  QVERIFY(Read(Folder() + '/' + kInvalid).find("NameEdit=Invalid Mk 2\n") != std::string::npos);
  QCOMPARE(Read(Folder() + '/' + kReplacement), kReplacementDesign);
  // The sheet of cards of the selection reads the row's own file.
  QTRY_COMPARE_WITH_TIMEOUT(dock->View()
                                ->model()
                                ->index(ViewRow(kInvalid), Column(ArmouryColumn::Name))
                                .data()
                                .toString(),
                            QString("Invalid Mk 2"), 2000);
  Select({kInvalid});
  chosenFile_ = Path("sheet.pdf");
  dock->SaveSelectionPdf();
  QProcess text;
  text.start("pdftotext", {chosenFile_, "-"});
  // waitForFinished is also false when the program could not be started. The skip leaves out only
  // the checks on the PDF; those on saving have run.
  if (!text.waitForFinished(10000)) QSKIP("no pdftotext here");
  const QString words = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(words.contains("Invalid Mk 2 (TL"), qPrintable(words));
  QVERIFY(!words.contains("Replacement"));
}

void ArmouryTrashTest::deleteMovesTheRowsFileToTheHomeTrash_data() {
  QTest::addColumn<bool>("both");
  // Beside its lookalike, a path taken through a QString would trash the wrong file; alone, it
  // would find no file. Each row catches one of the two mistakes.
  QTest::newRow("beside a file of the same look") << true;
  QTest::newRow("alone") << false;
}

// Filtered on the name, the row of a\xff.design is trashed, and nothing else.
void ArmouryTrashTest::deleteMovesTheRowsFileToTheHomeTrash() {
  QFETCH(bool, both);
  Write(Folder() + '/' + kInvalid, kInvalidDesign);
  if (both) Write(Folder() + '/' + kReplacement, kReplacementDesign);
  ArmouryDock* dock = LoadArmoury(both ? 2 : 1);
  // The text matches the design's name, not the file's. With both files it leaves one row of two,
  // so row 0 of the view need not be row 0 of the model.
  dock->findChild<QLineEdit*>("ArmouryFilter")->setText("Invalid");
  QCOMPARE(dock->View()->model()->rowCount(), 1);
  dock->View()->selectRow(0);
  PressDelete(QMessageBox::Yes);
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_.front().text, QString("Move a\\xff.design to the trash?"));
  QCOMPARE(Names(Trash() + "/files"), std::vector<std::string>{kInvalid});
  QCOMPARE(Read(Trash() + "/files/" + kInvalid), kInvalidDesign);
  // The info file holds the old path percent-encoded: the raw byte ff is written as %FF, where
  // U+FFFD would give %EF%BF%BD.
  QVERIFY(Read(Trash() + "/info/" + kInvalid + ".trashinfo").find("/a%FF.design\n") !=
          std::string::npos);
  QCOMPARE(Names(Folder()),
           both ? std::vector<std::string>{kReplacement} : std::vector<std::string>{});
  QCOMPARE(Status(), QString("Moved a\\xff.design to the trash"));
  QTRY_COMPARE_WITH_TIMEOUT(dock->Model().rowCount(), both ? 1 : 0, 2000);
}

// A file that cannot be moved (gone since it was listed) is named in one
// message; the others are moved.
void ArmouryTrashTest::eachFileThatStaysIsNamedAndTheRestMove() {
  for (const char* name : {"a.design", "b.design", "c.design", "d.design"}) {
    Write(Folder() + '/' + name, "NameEdit=X\n");
  }
  ArmouryDock* dock = LoadArmoury(4);
  Select({"a.design", "b.design", "c.design", "d.design"});
  // Removed after the selection is made; no events run before TrashSelection, so the armoury still
  // has all four rows selected.
  fs::remove(Folder() + "/b.design");
  fs::remove(Folder() + "/d.design");
  answer_ = QMessageBox::Yes;
  dock->TrashSelection();
  QCOMPARE(boxes_.size(), 2);
  QCOMPARE(boxes_[1].icon, QMessageBox::Critical);
  QCOMPARE(boxes_[1].text, QString("Cannot move to the trash:\n"
                                   "b.design: No such file or directory\n"
                                   "d.design: No such file or directory\n\n"
                                   "The files stay where they are."));
  QCOMPARE(Names(Trash() + "/files"), (std::vector<std::string>{"a.design", "c.design"}));
  // Counts the files moved, not those selected: 4 chosen less 2 gone.
  QCOMPARE(Status(), QString("Moved 2 design files to the trash"));
}

void ArmouryTrashTest::theTrashQuestionNamesUpToFiveFiles_data() {
  QTest::addColumn<int>("files");
  QTest::addColumn<QString>("question");
  QTest::newRow("one") << 1 << "Move f1.design to the trash?";
  QTest::newRow("two") << 2 << "Move these 2 design files to the trash?\n\nf1.design\nf2.design";
  // Five files are still all named; of seven, the first five are, and the last line gives the
  // other 7 - 5 = 2. A single file gets a wording without count or list.
  QTest::newRow("five") << 5
                        << "Move these 5 design files to the trash?\n\n"
                           "f1.design\nf2.design\nf3.design\nf4.design\nf5.design";
  QTest::newRow("seven") << 7
                         << "Move these 7 design files to the trash?\n\n"
                            "f1.design\nf2.design\nf3.design\nf4.design\nf5.design\nand 2 more";
}

void ArmouryTrashTest::theTrashQuestionNamesUpToFiveFiles() {
  QFETCH(int, files);
  QFETCH(QString, question);
  std::vector<std::string> names;
  for (int i = 1; i <= files; ++i) {
    names.push_back("f" + std::to_string(i) + ".design");
    Write(Folder() + '/' + names.back(), "NameEdit=F\n");
  }
  LoadArmoury(files);
  Select(names);
  PressDelete(QMessageBox::No);
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_.front().text, question);
  QCOMPARE(Names(Folder()).size(), static_cast<std::size_t>(files));
  // home_ starts without a trash, so a folder here would show that trashing had begun despite the
  // No.
  QVERIFY(!fs::exists(Trash()));
}

// As after the file was removed: the window says so, the design is
// unsaved and has no file, and Save asks where.
void ArmouryTrashTest::theOpenDesignTrashedStaysOpenWithNoFile() {
  Write(Folder() + "/w148.design", "NameEdit=W148\n");
  Write(Folder() + "/other.design", "NameEdit=Other\n");
  LoadArmoury(2);
  QVERIFY(window_->OpenFile(Path("w148.design")));
  Select({"other.design"});
  PressDelete(QMessageBox::Yes);
  QCOMPARE(Status(), QString("Moved other.design to the trash"));
  QCOMPARE(window_->File(), Folder() + "/w148.design");
  QVERIFY(!window_->isWindowModified());

  Select({"w148.design"});
  PressDelete(QMessageBox::Yes);
  QCOMPARE(Status(), QString("Moved w148.design to the trash; its design stays open, unsaved, "
                             "with no file"));
  QCOMPARE(window_->File(), std::string());
  // The design was never edited: it counts as unsaved because its file is gone from the folder.
  QVERIFY(window_->isWindowModified());
  QVERIFY2(window_->windowTitle().startsWith("Untitled"), qPrintable(window_->windowTitle()));
  QCOMPARE(ToQString(window_->Form().Model().Inputs().NameEdit), QString("W148"));
  dialogs_.clear();
  // With no file, Save turns to the Save As dialog; no file comes of that here, so it returns
  // false and nothing is written to the old path.
  QVERIFY(!window_->Save());
  QCOMPARE(dialogs_, QList<MainWindow::FileDialog>{MainWindow::FileDialog::SaveAs});
  QVERIFY(!fs::exists(Folder() + "/w148.design"));
}

// Ctrl+Shift+A to the filter, Down to the first row shown, Delete, and
// Enter in the window's own question.
void ArmouryTrashTest::keysReachTheArmouryAndEnterMovesTheFiles() {
  Write(Folder() + "/alpha.design", "NameEdit=Alpha\n");
  Write(Folder() + "/beta.design", "NameEdit=Beta\n");
  // Replaces the window from BuildMainWindow with a plain MainWindow, which shows its real
  // question. This has to come before LoadArmoury, which works on whatever window_ holds.
  window_ = std::make_unique<MainWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  ArmouryDock* dock = LoadArmoury(2);
  auto* filter = dock->findChild<QLineEdit*>("ArmouryFilter");
  // The key toggles the dock: already shown, it is hidden by the first press; the second brings it
  // back with the focus in the filter.
  QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(dock->isHidden());
  QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(dock->isVisible());
  QTRY_COMPARE(QApplication::focusWidget(), filter);
  QTest::keyClicks(filter, "bet");
  QTest::keyClick(filter, Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), dock->View());
  QCOMPARE(dock->SelectedFiles(), std::vector<std::string>{Folder() + "/beta.design"});
  const ExpectedModalBoxes expected;
  QString question;
  // Set up before the key is sent, because keyClick below does not return until the question is
  // closed. The timer fires inside the box's own event loop; if no box is up, question stays empty
  // and the comparison fails.
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    question = box->text();
    box->activateWindow();
    if (QTest::qWaitFor([box] { return QApplication::activeWindow() == box; })) {
      QTest::keyClick(box, Qt::Key_Return);
    }
    // A box still open after 2000 ms is rejected, so the test fails on the checks below and does
    // not hang in the modal loop.
    if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000)) box->reject();
  });
  QTest::keyClick(dock->View(), Qt::Key_Delete);
  QCOMPARE(question, QString("Move beta.design to the trash?"));
  QCOMPARE(Names(Trash() + "/files"), std::vector<std::string>{"beta.design"});
  QCOMPARE(Names(Folder()), std::vector<std::string>{"alpha.design"});
}

}  // namespace ferrovane

// Stands outside the namespace, since it defines main. The .moc include is needed because a class
// with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(ferrovane::ArmouryTrashTest)
#include "armoury_trash_test.moc"
