// The recovery copy of a window's unsaved design: written within its delay
// of a change, private to the user, gone once the design is saved or
// discarded or the window quits; a copy whose window ended is offered back
// on the next start and restores the design, modified, with its file; a
// running window's copy is never offered; a folder where no copy can be
// written is said once in the status bar.

#include "window/recovery_copy.h"

#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "form/design_form.h"
#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"

namespace ferrovane {
namespace {

using enum ControlId;

// A copy as a window writes it: the mark, the file and the fields.
QByteArray CopyText(const QByteArray& encodedFile, const QByteArray& fields) {
  return "# Ferrovane's copy of an unsaved design, kept for a restore after a crash\n# file=" +
         encodedFile + '\n' + fields;
}

// The mode bits of a file or folder.
mode_t ModeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The process id of a process that has ended.
qint64 EndedProcess() {
  QProcess process;
  process.start("true", QStringList());
  if (!process.waitForStarted()) return 0;
  const qint64 pid = process.processId();
  process.waitForFinished();
  return pid;
}

QStringList CopiesInFolder() {
  return QDir(RecoveryFolder()).entryList({"*.design"}, QDir::Files);
}

}  // namespace

class RecoveryCopyTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void aChangeIsCopiedWithinTheDelayForTheUserAlone();
  void savingDiscardingOrQuittingRemovesTheCopy();
  void aLeftCopyRestoresItsDesignModifiedWithItsFile();
  void aCopyReadsBackAsTheDesignItKeeps();
  void aRunningWindowsCopyIsNeverOffered();
  void eachAnswerDoesWhatItSays();
  void aFolderThatTakesNoCopyIsSaidOnceInTheStatusBar();

 private:
  RecoveryCopy& Copy() const { return *window_->findChild<RecoveryCopy*>("RecoveryCopy"); }
  DesignForm& Model() const { return window_->Form().Model(); }
  QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }
  // Types `text` into the edit, as a user does.
  void Type(const char* edit, const QString& text) const {
    QTest::keyClicks(window_->Form().findChild<QLineEdit*>(edit), text);
  }
  // A copy left in the folder under `name`, by a window whose end left
  // `lock` as its lock file (none where it is empty).
  static void LeaveCopy(const QString& name, const QByteArray& content, const QByteArray& lock);
  QStringList Questions() const;
  // A second window over the same folder, its boxes answered `answer` and
  // recorded in `asked`.
  std::unique_ptr<MainWindow> SecondWindow(QMessageBox::StandardButton answer, QStringList& asked);
};

void RecoveryCopyTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("recovery_copy_test");
}

void RecoveryCopyTest::init() {
  QVERIFY(QDir(QFileInfo(RecoveryFolder()).path()).removeRecursively());
  BuildMainWindow();
}

void RecoveryCopyTest::cleanup() {
  DropMainWindow();
}

void RecoveryCopyTest::LeaveCopy(const QString& name, const QByteArray& content,
                                 const QByteArray& lock) {
  QVERIFY(QDir().mkpath(RecoveryFolder()));
  const QString path = QDir(RecoveryFolder()).filePath(name);
  WriteAll(path, content);
  if (!lock.isNull()) WriteAll(path.chopped(7) + ".lock", lock);
}

QStringList RecoveryCopyTest::Questions() const {
  QStringList questions;
  for (const Box& box : boxes_) {
    if (box.icon == QMessageBox::Question) questions.append(box.text);
  }
  return questions;
}

std::unique_ptr<MainWindow> RecoveryCopyTest::SecondWindow(QMessageBox::StandardButton answer,
                                                           QStringList& asked) {
  auto second = std::make_unique<MainWindow>();
  // A further window would be this test program again.
  second->SetRestoreStarter([](const QString& copy, int) {
    QFAIL(qPrintable("a further window started to restore " + copy));
  });
  second->SetMessagePresenter(
      [answer, &asked](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        asked.append(text);
        return answer;
      });
  return second;
}

// Typing writes no copy at each key; the copy holds the design within the
// delay, in folders and a file that only the user may read.
void RecoveryCopyTest::aChangeIsCopiedWithinTheDelayForTheUserAlone() {
  Type("NameEdit", "Zap");
  QVERIFY(!QFileInfo::exists(Copy().Path()));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Copy().Path()), 5000);
  const DesignFile copy = ReadDesignFile(ReadAll(Copy().Path()).toStdString());
  QVERIFY(!copy.error);
  QCOMPARE(copy.inputs.NameEdit, "Zap");
  QCOMPARE(ModeOf(Copy().Path()), mode_t{0600});
  QCOMPARE(ModeOf(Copy().Path().chopped(7) + ".lock"), mode_t{0600});
  QCOMPARE(ModeOf(RecoveryFolder()), mode_t{0700});
  QCOMPARE(ModeOf(QFileInfo(RecoveryFolder()).path()), mode_t{0700});
  QCOMPARE(QFileInfo(Copy().Path()).path(), RecoveryFolder());
  // Typing on is in the copy within the delay again.
  Type("NameEdit", " Gun");
  QTRY_COMPARE_WITH_TIMEOUT(ReadDesignFile(ReadAll(Copy().Path()).toStdString()).inputs.NameEdit,
                            "Zap Gun", 5000);
  QVERIFY(boxes_.isEmpty());
}

void RecoveryCopyTest::savingDiscardingOrQuittingRemovesTheCopy() {
  struct Case {
    const char* name;
    std::function<void(RecoveryCopyTest&)> end;
  };
  const Case cases[] = {
      {"Save",
       [](RecoveryCopyTest& t) {
         t.ChooseFile(t.Path("zap.design"));
         t.Action("SaveAction")->trigger();
       }},
      {"New, Discard",
       [](RecoveryCopyTest& t) {
         t.answer_ = QMessageBox::Discard;
         t.Action("NewAction")->trigger();
       }},
      {"Open, Discard",
       [](RecoveryCopyTest& t) {
         WriteAll(t.Path("other.design"), "NameEdit=Other\n");
         t.ChooseFile(t.Path("other.design"));
         t.answer_ = QMessageBox::Discard;
         t.Action("OpenAction")->trigger();
       }},
      {"Undo to the saved design", [](RecoveryCopyTest& t) { t.Action("UndoAction")->trigger(); }},
      {"Quit, Discard",
       [](RecoveryCopyTest& t) {
         t.answer_ = QMessageBox::Discard;
         t.Action("QuitAction")->trigger();
         QVERIFY(!t.window_->isVisible());
         t.DropMainWindow();
       }},
  };
  for (const Case& c : cases) {
    BuildMainWindow();
    Type("NameEdit", "Zap");
    QVERIFY2(Copy().WriteNow(), c.name);
    const QString copy = Copy().Path();
    QVERIFY2(QFileInfo::exists(copy), c.name);
    c.end(*this);
    QVERIFY2(!QFileInfo::exists(copy), c.name);
    QVERIFY2(!QFileInfo::exists(copy.chopped(7) + ".lock"), c.name);
    QVERIFY2(CopiesInFolder().isEmpty(), c.name);
  }
}

// Whatever its window's end left of its lock: none, the lock of a process
// that has ended, or a lock file cut short long ago.
void RecoveryCopyTest::aLeftCopyRestoresItsDesignModifiedWithItsFile() {
  QLockFile own(Path("own.lock"));
  QVERIFY(own.tryLock(0));
  QByteArray lockText = ReadAll(Path("own.lock"));
  own.unlock();
  const qint64 ended = EndedProcess();
  QVERIFY(ended > 0);
  lockText = QByteArray::number(ended) + lockText.mid(lockText.indexOf('\n'));
  const struct {
    const char* name;
    QByteArray lock;
    bool old;
  } ends[] = {{"no lock", {}, false},
              {"an ended process", lockText, false},
              {"cut short long ago", "", true}};
  for (const auto& end : ends) {
    BuildMainWindow();
    const QString file = Path("w148 100%.design");
    LeaveCopy("4242-0badf00d.design",
              CopyText(QUrl::toPercentEncoding(file, "/"), "NameEdit=Blaster\nDamEdit=5\n"),
              end.lock);
    if (end.old) {
      QFile lock(RecoveryFolder() + "/4242-0badf00d.lock");
      QVERIFY(lock.open(QIODevice::ReadWrite));
      QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                               QFileDevice::FileModificationTime));
    }
    answer_ = QMessageBox::Yes;
    window_->OfferLeftCopies();
    QCOMPARE(Questions().size(), 1);
    QVERIFY2(Questions().front().contains("w148 100%.design (“Blaster”)"), end.name);
    QCOMPARE(Model().Inputs().NameEdit, "Blaster");
    QCOMPARE(Model().Inputs().DamEdit, "5");
    QCOMPARE(window_->FilePath(), file);
    QVERIFY2(window_->isWindowModified(), end.name);
    QVERIFY2(window_->windowTitle().startsWith("w148 100%.design[*]"), end.name);
    QCOMPARE(window_->statusBar()->currentMessage(),
             "Restored the unsaved changes to w148 100%.design");
    // The design is in this window's copy, the left one gone.
    QCOMPARE(CopiesInFolder(), QStringList{QFileInfo(Copy().Path()).fileName()});
    QCOMPARE(ReadDesignFile(ReadAll(Copy().Path()).toStdString()).inputs.NameEdit, "Blaster");
    QVERIFY2(!QFileInfo::exists(RecoveryFolder() + "/4242-0badf00d.lock"), end.name);
    // Undo goes back to the design it replaced, as after an Open.
    Action("UndoAction")->trigger();
    QCOMPARE(window_->FilePath(), "");
    QCOMPARE(HeldStates(Model()), HeldStates(DesignForm()));
    QVERIFY(!window_->isWindowModified());
  }
}

// A design of many values and a file whose name is not plain ASCII comes
// back whole from the copy its window wrote.
void RecoveryCopyTest::aCopyReadsBackAsTheDesignItKeeps() {
  Model().Randomize(7);
  ChooseFile(Path("Zäp 50% #1.design"));
  QVERIFY(window_->SaveAs());
  Model().SetText(DamEdit, "7");
  QVERIFY(Copy().WriteNow());
  // The copy as the window's end leaves it: there, without its lock.
  QVERIFY(QFile::copy(Copy().Path(), RecoveryFolder() + "/1-00000000.design"));
  QStringList asked;
  const std::unique_ptr<MainWindow> next = SecondWindow(QMessageBox::Yes, asked);
  next->OfferLeftCopies();
  QCOMPARE(asked.size(), 1);
  QCOMPARE(ToQString(WriteDesignFile(next->Form().Model().Inputs())),
           ToQString(WriteDesignFile(Model().Inputs())));
  QCOMPARE(next->FilePath(), window_->FilePath());
  QVERIFY(next->isWindowModified());
}

// Two windows keep two copies, each locked by its window: neither is
// offered by a window that starts meanwhile, however old its lock.
void RecoveryCopyTest::aRunningWindowsCopyIsNeverOffered() {
  Type("NameEdit", "First");
  QVERIFY(Copy().WriteNow());
  QStringList asked;
  const std::unique_ptr<MainWindow> second = SecondWindow(QMessageBox::Yes, asked);
  second->Form().Model().SetText(NameEdit, "Second");
  QVERIFY(second->findChild<RecoveryCopy*>("RecoveryCopy")->WriteNow());
  QCOMPARE(CopiesInFolder().size(), 2);
  for (const QString& lock : QDir(RecoveryFolder()).entryList({"*.lock"})) {
    QFile file(QDir(RecoveryFolder()).filePath(lock));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
  }
  QStringList third;
  SecondWindow(QMessageBox::Yes, third)->OfferLeftCopies();
  QVERIFY(third.isEmpty());
  QCOMPARE(second->Form().Model().Inputs().NameEdit, "Second");
  QCOMPARE(CopiesInFolder().size(), 2);
}

// Cancel keeps the copy for a later start, Discard throws it away; Yes in a
// window that holds a design of its own hands the copy to a further window.
void RecoveryCopyTest::eachAnswerDoesWhatItSays() {
  const QString name = "4242-0badf00d.design";
  LeaveCopy(name, CopyText("", "NameEdit=Blaster\n"), {});
  answer_ = QMessageBox::Cancel;
  window_->OfferLeftCopies();
  QCOMPARE(Questions().size(), 1);
  QCOMPARE(CopiesInFolder(), QStringList{name});
  QCOMPARE(Model().Inputs().NameEdit, DesignForm().Inputs().NameEdit);

  Type("NameEdit", "Mine");
  QStringList handed;
  window_->SetRestoreStarter([&handed](const QString& copy, int cascadeIndex) {
    handed.append(copy + ' ' + QString::number(cascadeIndex));
  });
  answer_ = QMessageBox::Yes;
  window_->OfferLeftCopies(3);
  QCOMPARE(handed, QStringList{name + " 3"});
  QCOMPARE(Model().Inputs().NameEdit, "Mine");
  {
    QStringList asked;
    const std::unique_ptr<MainWindow> further = SecondWindow(QMessageBox::Yes, asked);
    further->RestoreLeftCopy(name);
    QVERIFY(asked.isEmpty());
    QCOMPARE(further->Form().Model().Inputs().NameEdit, "Blaster");
    QVERIFY(further->isWindowModified());
    QVERIFY(!CopiesInFolder().contains(name));
  }

  LeaveCopy(name, CopyText("", "NameEdit=Blaster\n"), {});
  boxes_.clear();
  answer_ = QMessageBox::Discard;
  window_->OfferLeftCopies();
  QCOMPARE(Questions().size(), 1);
  QVERIFY(!CopiesInFolder().contains(name));
  QCOMPARE(Model().Inputs().NameEdit, "Mine");
}

// Where the folder cannot be made (a file stands in its way, as no
// permission stops the superuser), the status bar says so once, however
// many changes follow, and no box opens.
void RecoveryCopyTest::aFolderThatTakesNoCopyIsSaidOnceInTheStatusBar() {
  DropMainWindow();
  struct StateHomeBack {
    QByteArray path = qgetenv("XDG_STATE_HOME");
    ~StateHomeBack() { qputenv("XDG_STATE_HOME", path); }
  } back;
  QTemporaryDir blocked;
  WriteAll(blocked.filePath("ferrovane"), "a file\n");
  qputenv("XDG_STATE_HOME", QFile::encodeName(blocked.path()));
  BuildMainWindow();
  // Each message read, then cleared, as the status bar clears it in time.
  QStringList said;
  for (const char* name : {"Zap", "Zap Gun", "Zap Rifle"}) {
    Model().SetText(NameEdit, name);
    QVERIFY(!Copy().WriteNow());
    if (!window_->statusBar()->currentMessage().isEmpty()) {
      said.append(window_->statusBar()->currentMessage());
    }
    window_->statusBar()->clearMessage();
  }
  QCOMPARE(said, QStringList{"Cannot keep a copy of the unsaved design in " + blocked.path() +
                             "/ferrovane/recovery: Not a directory"});
  QVERIFY(boxes_.isEmpty());
  DropMainWindow();
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::RecoveryCopyTest)
#include "recovery_copy_test.moc"
