// What the main window says of the design around the form: the pinned
// summary of a run that stopped, the memo out of date after a change (Copy
// and Export then design first), Open Recent as the settings leave it or
// as opening fails, and the folder Export starts in.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "design/run_design.h"
#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Runs the inputs apart from the window, giving the text the memo should show. Text() ends in a
// newline that the memo's plain text lacks, so the last character is chopped; a clipboard
// comparison has to add it back.
QString StatblockOf(const DesignInputs& inputs) {
  return ToQString(RunDesign(inputs).lines.Text()).chopped(1);
}

}  // namespace

// Each test gets a fresh main window from init(), drives it through named actions and the form's
// model, and reads the result from labels, the memo or the settings. RunDesign gives expected
// statblocks independently of the window.
class DocumentStateTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void aStoppedRunComparesNothingWithThePinnedOne();
  void theMemoIsMarkedOutOfDateAndCopyDesignsFirst();
  void exportDesignsFirstAndStartsInTheDesignsFolder();
  void openRecentShowsAtMostTenFiles();
  void aFileThatFailsToOpenLeavesOpenRecent();

 private:
  TForm1& Form() const { return window_->Form(); }
  DesignForm& Model() const { return window_->Form().Model(); }
  // Looks up by object name and gives null when no child has it; the tests use the result
  // unchecked, so renaming an action in the window crashes them here.
  QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }
  QLabel* Label(const char* name) const { return Form().findChild<QLabel*>(name); }
  QStringList RecentItems() const;
};

// Runs once, before the first window is built. A QSettings() made without arguments finds its
// store by these two names, so they must be set before anything reads or writes recentFiles.
void DocumentStateTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("document_state_test");
}

void DocumentStateTest::init() {
  BuildMainWindow();
  // Tests change a design and then open or start another; Discard is the answer that lets the
  // changes go.
  answer_ = QMessageBox::Discard;
}

void DocumentStateTest::cleanup() {
  DropMainWindow();
}

QStringList DocumentStateTest::RecentItems() const {
  auto* menu = window_->findChild<QMenu*>("RecentMenu");
  // The menu is never popped up here, so the signal is sent by hand to let the window refresh the
  // list. Separators are skipped, but Clear Menu is counted as an item.
  emit menu->aboutToShow();
  QStringList items;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) items.append(action->text());
  }
  return items;
}

// The summary of a stopped run, or of a pinned one that stopped, claims no
// figure "as pinned"; a complete run beside a complete one sums them up.
void DocumentStateTest::aStoppedRunComparesNothingWithThePinnedOne() {
  QLabel* summary = Label("PinSummaryLabel");
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
  Form().DesignButtonClick();
  Action("PinStatblockAction")->trigger();
  // "q" is no number, so the run stops while the pinned one is complete.
  Model().SetText(DamEdit, "q");
  Form().DesignButtonClick();
  QCOMPARE(summary->text(), "The run stopped: nothing to compare with the pinned one");
  Action("DesignAsYouGoAction")->setChecked(true);
  window_->NewDesign();
  QCOMPARE(summary->text(), "The run stopped: nothing to compare with the pinned one");

  Action("PinStatblockAction")->trigger();  // unpinned
  Action("PinStatblockAction")->trigger();  // the stopped run pinned
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
  QCOMPARE(summary->text(), "The pinned run stopped: nothing to compare with it");
  // Off and on again replaces the pinned stopped run with the complete one on show.
  Action("PinStatblockAction")->trigger();
  Action("PinStatblockAction")->trigger();
  // Design as you go is still on, so the flip runs the design at once. "Weight +" needs the flip
  // to make the gun heavier, so it depends on the bipod value in the golden file.
  Model().SetFlag(BipodBox, !Model().Inputs().BipodBox);
  QVERIFY2(summary->text().startsWith("Weight +"), qPrintable(summary->text()));
}

void DocumentStateTest::theMemoIsMarkedOutOfDateAndCopyDesignsFirst() {
  QLabel* outOfDate = Label("OutOfDateLabel");
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
  // A copy, since the model's inputs change below. The test moves between two designs, opened and
  // random, with undo and redo, while the memo holds whichever ran last.
  const DesignInputs opened = Model().Inputs();
  QVERIFY(!outOfDate->isVisible());  // an empty memo
  Form().RandomButtonClick();
  const DesignInputs random = Model().Inputs();
  Form().DesignButtonClick();
  QVERIFY(!outOfDate->isVisible());
  Action("UndoAction")->trigger();
  QVERIFY(outOfDate->isVisible());
  QCOMPARE(Form().MemoText(), StatblockOf(random));
  Action("RedoAction")->trigger();
  QVERIFY2(!outOfDate->isVisible(), "back at the values designed");
  // Stale again: the form holds the opened design, the memo the random one. Copy must bring both
  // memo and clipboard to the opened one.
  Action("UndoAction")->trigger();
  Action("CopyStatblockAction")->trigger();
  QCOMPARE(Form().MemoText(), StatblockOf(opened));
  QCOMPARE(QGuiApplication::clipboard()->text(), StatblockOf(opened) + u'\n');
  QVERIFY(!outOfDate->isVisible());

  Action("DesignAsYouGoAction")->setChecked(true);
  // Redo still reaches the random design, so the run made by Copy must not have added a step to
  // the history.
  Action("RedoAction")->trigger();
  QVERIFY(!outOfDate->isVisible());
  QCOMPARE(Form().MemoText(), StatblockOf(random));
}

void DocumentStateTest::exportDesignsFirstAndStartsInTheDesignsFolder() {
  // QFile::copy creates no folders, so guns must exist first.
  QVERIFY(QDir(dir_->path()).mkdir("guns"));
  const QString design = Path("guns/pistol.design");
  QVERIFY(QFile::copy(FERROVANE_GOLDEN_DIR "/laser_pistol.design", design));
  QVERIFY(window_->OpenFile(design));
  Form().DesignButtonClick();
  // Changed without a new run, so the memo still carries the old name; "Changed" in the exported
  // file shows that Export designed first.
  Model().SetText(NameEdit, "Changed");
  chosenFile_ = Path("guns/pistol.txt");
  Action("ExportAction")->trigger();
  QCOMPARE(offeredStart_, Path("guns/pistol.txt"));
  QFile exported(chosenFile_);
  QVERIFY(exported.open(QIODevice::ReadOnly));
  QVERIFY(exported.readAll().startsWith("Changed (TL10)\n"));
}

void DocumentStateTest::openRecentShowsAtMostTenFiles() {
  QStringList many;
  // Far more entries than the menu may show: gun0 to gun9 appear, the rest are left out. The
  // number is the index plus one, and the tenth item takes 0 as its key, hence "1&0".
  for (int i = 0; i < 10000; ++i) many.append(QStringLiteral("/designs/gun%1.design").arg(i));
  QSettings().setValue("recentFiles", many);
  const QStringList items = RecentItems();
  QCOMPARE(items.size(), 10 + 1);  // and Clear Menu
  QCOMPARE(items[0], "&1 gun0.design");
  QCOMPARE(items[9], "1&0 gun9.design");
}

// Both files enter the list by opening well; one is then deleted, and opening it again must fail
// and drop it. The exact list compared at the end needs recentFiles to be empty at the start.
void DocumentStateTest::aFileThatFailsToOpenLeavesOpenRecent() {
  const QString gone = Path("gone.design");
  const QString kept = Path("kept.design");
  for (const QString& file : {gone, kept}) {
    QVERIFY(QFile::copy(FERROVANE_GOLDEN_DIR "/laser_pistol.design", file));
    QVERIFY(window_->OpenFile(file));
  }
  QVERIFY(QFile::remove(gone));
  QVERIFY(!window_->OpenFile(gone));
  QVERIFY(boxes_.last().text.contains("No such file or directory"));
  const QString bad = Path("bad.design");
  QFile file(bad);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("Bogus=1\n");
  // Closing flushes the line to disk, so that OpenFile reads it and fails on its content rather
  // than on an empty file.
  file.close();
  QVERIFY(!window_->OpenFile(bad));
  QCOMPARE(RecentItems(), (QStringList{"&1 kept.design", "&Clear Menu"}));
}

}  // namespace ferrovane

// Supplies main() with an application object. The moc include has to follow, because a Q_OBJECT
// class declared in a .cpp gets its meta-object code only that way.
QTEST_MAIN(ferrovane::DocumentStateTest)
#include "document_state_test.moc"
