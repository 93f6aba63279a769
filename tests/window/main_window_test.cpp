// The main window on the offscreen platform: the design kept in a file
// (open, save, the round trip, the failures), the unsaved-changes question,
// the title, Copy Statblock, Export, the shortcuts and dropping a file.

#include "window/main_window.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyle>
#include <QtTest>
#include <csignal>
#include <memory>
#include <random>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"
#include "formats/statblock_formats.h"
#include "tests/window/window_test_fixture.h"
#include "window/form_layout.h"

namespace ferrovane {
namespace {

using Button = QMessageBox::StandardButton;

// Everything the user can see of the form's state, for comparing.
struct SeenState {
  // Keeping the values as one text lets a single comparison cover every control that the file
  // format writes.
  std::string values;  // every control, as a design file
  // One entry for each control, in the order of kControls.
  std::vector<bool> enabled;
  std::string maxRoFLabel;
  QString memo;

  // Defaulted, so a field added later takes part in the comparison by itself.
  friend bool operator==(const SeenState&, const SeenState&) = default;
};

SeenState StateOf(TForm1& form) {
  // The braces fill the fields in the order of their declaration; the empty pair stands for the
  // enabled flags, which the loop below appends.
  SeenState state{
      WriteDesignFile(form.Model().Inputs()), {}, form.Model().MaxRoFLabel(), form.MemoText()};
  for (const ControlSpec& spec : kControls) state.enabled.push_back(form.Model().Enabled(spec.id));
  return state;
}

// A design file of random values for a random choice of controls, in the
// order of the controls table as the window writes them: texts from numbers,
// words, blanks and nothing.
std::string RandomValues(std::mt19937& random) {
  // Besides plain numbers there are texts that a careless reader or writer would alter: blanks
  // around a digit, an ampersand, dice such as "4d" and a decimal comma.
  static const char* const kTexts[] = {"",   "0",  "1",   "2",        "3.5", "4d",  "7",
                                       "12", "-1", " 5 ", "Zap & Co", "x",   "1,5", "100"};
  std::vector<const ControlSpec*> specs;
  for (const ControlSpec& spec : kControls) {
    // Keeps about three controls in four, so files that leave some controls out are tried too.
    if (random() % 4 != 0) specs.push_back(&spec);
  }
  std::string out = "# random\n";
  for (const ControlSpec* spec : specs) {
    out += std::string(spec->name()) + '=';
    switch (spec->kind) {
      case ControlKind::Text:
        out += kTexts[random() % std::size(kTexts)];
        break;
      case ControlKind::Flag:
        out += random() % 2 ? '1' : '0';
        break;
      case ControlKind::Choice:
        // For three items the remainder runs from 0 to 3 and the result from -1 to 2, where -1
        // lies before the first item. The cast to int comes before the subtraction, because an
        // unsigned 0 minus 1 would wrap to a huge number.
        out += std::to_string(static_cast<int>(random() % (spec->items.size() + 1)) - 1);
        break;
    }
    out += '\n';
  }
  return out;
}

}  // namespace

// The tests drive the window and then read what the fixture gathered: boxes_ has the message boxes
// shown and dialogs_ the kinds of file dialog asked for. answer_ is the reply to the
// unsaved-changes question, and ChooseFile sets the name a file dialog returns. init() and
// cleanup() run around each data row, so these tests start from an untouched window.
class MainWindowTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { BuildMainWindow(); }
  void cleanup() { DropMainWindow(); }

  void theFormKeepsItsSizeUnderTheMenuBar();
  void everyMenuAndItemHasAMnemonic();
  void theTitleNamesTheFileAndItsChanges();
  void aboutNamesTheVersionTheLicenceAndQt();
  void openingAppliesTheFileAsAUser();
  void newGivesTheStartForm();
  void roundTripKeepsEveryValue();
  void aSavedFileGivesTheSameStatblockThroughTheCli();
  void aSavedFileNamesTheWeaponFirst();
  void aBadFileLeavesTheFormAsItWas_data();
  void aBadFileLeavesTheFormAsItWas();
  void aFailedSaveKeepsTheOldFileAndTheMarker_data();
  void aFailedSaveKeepsTheOldFileAndTheMarker();
  void savingKeepsTheModeAndFollowsALink();
  void unsavedChangesAreAskedAbout_data();
  void unsavedChangesAreAskedAbout();
  void savingAnUntitledDesignAsksForAName();
  void copyStatblockTakesTheWholeMemo();
  void exportWritesTheLastDesignInTheChosenType_data();
  void exportWritesTheLastDesignInTheChosenType();
  void shortcutsWorkFromEveryEdit_data();
  void shortcutsWorkFromEveryEdit();
  void droppingAFileOpensItAfterAsking();
  void openRecentListsTheLastTenFiles();
  void openRecentShowsTheFoldersOfFilesOfOneName();
  void theApplicationStyleDrawsTheIconsOfItsBase();

 private:
  // Takes the name without its suffix. The result is the golden file itself, so a test that may
  // save has to copy it to the temporary folder first.
  QString Golden(const char* name) const {
    return QStringLiteral(FERROVANE_GOLDEN_DIR "/") + name + ".design";
  }
  // Opens a golden design and changes a control, so that it has unsaved changes.
  QString OpenChanged();
};

QString MainWindowTest::OpenChanged() {
  const QString path = Path("rifle.design");
  QFile::copy(Golden("laser_pistol"), path);
  window_->OpenFile(path);
  window_->Form().Model().SetText(ControlId::NameEdit, "Changed");
  return path;
}

void MainWindowTest::theFormKeepsItsSizeUnderTheMenuBar() {
  // The form in the scroll area that stands under the menu bar.
  QCOMPARE(window_->centralWidget()->objectName(), "FormScrollArea");
  QVERIFY(window_->centralWidget()->isAncestorOf(&window_->Form()));
  // The menu bar has to add to the window's height and not take its room from the form.
  QCOMPARE(window_->Form().size(), kFormSize);
  // Maps the form's top left corner into the window: it must lie at the left edge, directly below
  // the menu bar.
  QCOMPARE(window_->Form().mapTo(window_.get(), QPoint()), QPoint(0, window_->menuBar()->height()));
}

void MainWindowTest::everyMenuAndItemHasAMnemonic() {
  QStringList titles;
  for (QAction* menu : window_->menuBar()->actions()) {
    titles.append(menu->text());
    for (QAction* item : menu->menu()->actions()) {
      // A separator has no text of its own that could carry a mnemonic.
      if (item->isSeparator()) continue;
      QVERIFY2(item->text().contains(u'&'), qPrintable(item->text()));
    }
  }
  QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Design", "&Help"}));
}

void MainWindowTest::theTitleNamesTheFileAndItsChanges() {
  // Qt replaces [*] by the modified marker when it draws the title; windowTitle() returns it
  // unreplaced, so the text is the same with and without changes.
  QCOMPARE(window_->windowTitle(), "Untitled[*] — Ferrovane");
  QVERIFY(!window_->isWindowModified());
  // Designing fills the memo but changes no control, so it must not count as a change to the file.
  window_->Form().DesignButtonClick();
  QVERIFY(!window_->isWindowModified());
  window_->Form().Model().SetFlag(ControlId::GatlingBox, true);
  QVERIFY(window_->isWindowModified());
  // The design is still untitled, so Save asks for a name and then takes the chosen file as its
  // own, which the title shows.
  ChooseFile(Path("rifle.design"));
  QVERIFY(window_->Save());
  QCOMPARE(window_->windowTitle(), "rifle.design[*] — Ferrovane");
  QVERIFY(!window_->isWindowModified());
  window_->Form().RandomButtonClick();
  QVERIFY(window_->isWindowModified());
}

void MainWindowTest::aboutNamesTheVersionTheLicenceAndQt() {
  window_->findChild<QAction*>("AboutAction")->trigger();
  QCOMPARE(boxes_.size(), 1);
  QVERIFY2(boxes_[0].text.startsWith("Ferrovane " FERROVANE_VERSION "\n"),
           qPrintable(boxes_[0].text));
  QVERIFY(boxes_[0].text.contains("Licence: GPL-3.0-or-later\n"));
  // qVersion() gives the Qt library that is loaded as the test runs, which may differ from the one
  // compiled against.
  QVERIFY(boxes_[0].text.contains(QStringLiteral("running on Qt ") + qVersion()));
}

void MainWindowTest::openingAppliesTheFileAsAUser() {
  // Fills the memo first, so that finding it empty below shows that opening cleared it.
  window_->Form().DesignButtonClick();
  // The HUD link unchecked after its features were set: its rule clears them.
  const QString path = Path("hud.design");
  WriteAll(path, "HUDLinkBox=1\nDataChip=1\nHUDLinkBox=0\n");
  QVERIFY(!window_->OpenFile(path));  // a field given twice is an error
  WriteAll(path, "DataChip=1\nHUDLinkBox=0\n");
  // The lines are applied in file order, as if the user set the controls one after another:
  // DataChip is checked, then unchecking the HUD link clears and disables it. The form now differs
  // from the file's text, yet it counts as unmodified.
  QVERIFY(window_->OpenFile(path));
  QVERIFY(!window_->Form().Model().Inputs().DataChip);
  QVERIFY(!window_->Form().Model().Enabled(ControlId::DataChip));
  QVERIFY(window_->Form().MemoText().isEmpty());
  QVERIFY(!window_->isWindowModified());
  QCOMPARE(window_->FilePath(), path);
}

void MainWindowTest::newGivesTheStartForm() {
  DesignForm start;
  // A form that nobody has touched supplies the expected state, so the test needs no list of start
  // values.
  TForm1 fresh;
  OpenChanged();
  // Leaves as much behind as possible, with an open file, random values and a filled memo, all of
  // which New has to clear.
  window_->Form().RandomButtonClick();
  window_->Form().DesignButtonClick();
  answer_ = QMessageBox::Discard;
  window_->NewDesign();
  // Compares the enabled states, the label and the memo as well as the values.
  QVERIFY(StateOf(window_->Form()) == StateOf(fresh));
  QCOMPARE(window_->windowTitle(), "Untitled[*] — Ferrovane");
  QVERIFY(!window_->isWindowModified());
}

void MainWindowTest::roundTripKeepsEveryValue() {
  QStringList files;
  for (const QFileInfo& golden : QDir(FERROVANE_GOLDEN_DIR).entryInfoList({"*.design"})) {
    files.append(golden.filePath());
  }
  // A wrong folder would give an empty list, and the loop over the golden files would then pass
  // without testing anything.
  QVERIFY(files.size() >= 20);
  // Half of them the Randomize command's, half random values of the controls.
  std::mt19937 random(15);
  for (int i = 0; i < 1000; ++i) {
    DesignForm form;
    form.Randomize(static_cast<std::uint64_t>(i));
    files.append(Path(QStringLiteral("random%1.design").arg(i)));
    // Odd numbers get the randomized form as the window writes it, even ones a file from
    // RandomValues. The seeds are fixed, so random7.design has the same content in every run.
    WriteAll(files.back(), QByteArray::fromStdString(i % 2 ? WriteDesignFile(form.Inputs())
                                                           : RandomValues(random)));
  }
  const QString saved = Path("saved.design");
  for (const QString& file : files) {
    QVERIFY2(window_->OpenFile(file), qPrintable(file));
    // The state after opening is the reference, not the file's text, since opening applies the
    // form's rules and may change values that the file gives.
    const SeenState opened = StateOf(window_->Form());
    ChooseFile(saved);
    QVERIFY(window_->SaveAs());
    // Opens the file just saved; the form must come out exactly as it was after the first opening.
    // Each round overwrites the same file, so a leftover of a longer one would show as well.
    QVERIFY(window_->OpenFile(saved));
    QVERIFY2(StateOf(window_->Form()) == opened, qPrintable(file));
  }
  // The random values' "1,5" in a real-number edit reads as a decimal comma.
  for (const Box& box : boxes_) QVERIFY2(box.text.contains("decimal comma"), qPrintable(box.text));
}

void MainWindowTest::aSavedFileGivesTheSameStatblockThroughTheCli() {
  std::uint64_t seed = 0;
  for (const QFileInfo& golden : QDir(FERROVANE_GOLDEN_DIR).entryInfoList({"*.design"})) {
    QVERIFY(window_->OpenFile(golden.filePath()));
    // Every golden design is replaced by random values from its own seed, which tries far more
    // combinations than the golden files hold.
    window_->Form().Model().Randomize(++seed);
    // Saves under the golden file's name but in the temporary folder, so the golden file itself
    // isn't overwritten.
    const QString saved = Path(golden.fileName());
    ChooseFile(saved);
    QVERIFY(window_->SaveAs());
    window_->Form().DesignButtonClick();
    QProcess cli;
    cli.start(FERROVANE_CLI, {"design", saved});
    QVERIFY(cli.waitForFinished());
    // The command line tool ends its output with a newline that the memo's text lacks, so one is
    // added here.
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), window_->Form().MemoText() + u'\n');
  }
}

void MainWindowTest::aSavedFileNamesTheWeaponFirst() {
  window_->Form().Model().SetText(ControlId::NameEdit, "Glare Rifle");
  ChooseFile(Path("glare.design"));
  QVERIFY(window_->Save());
  // The file ends in a newline, so split() yields an empty last part: "a\nb\n" gives three parts.
  // That part is the second 1 in the count below.
  const QList<QByteArray> lines = ReadAll(Path("glare.design")).split('\n');
  QCOMPARE(lines.front(), "# Glare Rifle");
  QCOMPARE(lines.size(), 1 + qsizetype{kControlCount} + 1);  // the comment, the controls, the end
  // The name is the first control written, straight after the comment.
  QCOMPARE(lines[1], "NameEdit=Glare Rifle");
}

void MainWindowTest::aBadFileLeavesTheFormAsItWas_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");
  // The first two lines are valid, so the row also shows that nothing is applied when a later line
  // fails.
  QTest::newRow("unknown control") << QByteArray("NameEdit=X\nDamEdit=3\nBogus=1\n")
                                   << "design file line 3: unknown field 'Bogus'";
  QTest::newRow("bad flag") << QByteArray("GatlingBox=2\n") << "design file line 1: bad flag value";
  QTest::newRow("bad choice") << QByteArray("# c\nBeamTypeBox=99\n")
                              << "design file line 2: bad choice '99'";
  QTest::newRow("not UTF-8") << QByteArray("NameEdit=X\nNameEdit=\xff\xfe\n")
                             << "design file line 2: not UTF-8 text";
  // A row without content writes no file, so the path opened doesn't exist.
  QTest::newRow("no such file") << QByteArray() << "";
  QTest::newRow("a folder") << QByteArray() << "";
}

void MainWindowTest::aBadFileLeavesTheFormAsItWas() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  const QString good = OpenChanged();
  // Fills the memo, so the comparison below would also notice a failed opening that cleared it.
  window_->Form().DesignButtonClick();
  const SeenState before = StateOf(window_->Form());
  QString bad = Path("bad.design");
  if (!content.isEmpty()) WriteAll(bad, content);
  // The two rows without content differ only in their tag, which decides whether the path becomes
  // the folder itself.
  if (QByteArray(QTest::currentDataTag()) == "a folder") bad = dir_->path();
  QVERIFY(!window_->OpenFile(bad));
  QVERIFY(StateOf(window_->Form()) == before);
  QCOMPARE(window_->FilePath(), good);
  QVERIFY(window_->isWindowModified());
  // Just the error is shown: OpenFile doesn't ask about the unsaved changes, although the form has
  // some.
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
  QVERIFY2(boxes_[0].text.startsWith("Cannot open " + QFileInfo(bad).fileName() + ":\n"),
           qPrintable(boxes_[0].text));
  QVERIFY2(boxes_[0].text.contains(message), qPrintable(boxes_[0].text));
}

void MainWindowTest::aFailedSaveKeepsTheOldFileAndTheMarker_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("in a regular file") << "parent is a file";
  QTest::newRow("over a folder") << "folder";
  QTest::newRow("the disk full") << "size limit";
  QTest::newRow("over a FIFO") << "fifo";
  QTest::newRow("through a link to a device") << "device";
}

void MainWindowTest::aFailedSaveKeepsTheOldFileAndTheMarker() {
  QFETCH(QString, where);
  const QString old = OpenChanged();
  const QByteArray oldContent = ReadAll(old);
  // Only the size limit row keeps this path and so tests Save; the other rows set another target
  // and go through Save As.
  QString target = old;
  // A path below a regular file can't be created, whatever rights the user has, so this fails for
  // root too.
  if (where == "parent is a file") target = old + "/inside.design";
  // The target is assigned inside the call, as in the two rows below, so the path that is created
  // is also the one saved to.
  if (where == "folder") QVERIFY(QDir(dir_->path()).mkdir(target = Path("folder.design")));
  if (where == "fifo") QCOMPARE(mkfifo(qPrintable(target = Path("fifo.design")), 0644), 0);
  if (where == "device") QVERIFY(QFile::link("/dev/null", target = Path("null.design")));
  rlimit before{};
  if (where == "size limit") {
    // Writing past the limit fails as on a full disk; the signal is ignored.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit limit = before;
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The comma expression sets the dialog's answer before SaveAs asks for it and passes on the
  // result of SaveAs.
  const bool saved = target == old ? window_->Save() : (ChooseFile(target), window_->SaveAs());
  // Restored before any check, because the limit holds for the whole process and would also cut
  // off a test log written to a file.
  if (where == "size limit") setrlimit(RLIMIT_FSIZE, &before);
  QVERIFY(!saved);
  // The old file must survive byte for byte in all the rows, including the one that saves over it.
  QCOMPARE(ReadAll(old), oldContent);
  QVERIFY(window_->isWindowModified());
  QCOMPARE(window_->FilePath(), old);
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
  QVERIFY2(boxes_[0].text.startsWith("Cannot save " + QFileInfo(target).fileName() + ":\n"),
           qPrintable(boxes_[0].text));
  // Demands 20 characters beyond the fixed frame, so that the box gives a reason after the file
  // name.
  QVERIFY(boxes_[0].text.size() > QStringLiteral("Cannot save :\n").size() + 20);
  if (where == "fifo" || where == "device") {
    QVERIFY2(boxes_[0].text.endsWith(", not a regular file"), qPrintable(boxes_[0].text));
    // Neither the FIFO nor the link nor the device it leads to is replaced.
    struct stat status {};
    // lstat looks at the link itself, while the stat call below goes to the device. A save that
    // replaced the link by a regular file would be seen here.
    QCOMPARE(lstat(qPrintable(target), &status), 0);
    QVERIFY(where == "fifo" ? S_ISFIFO(status.st_mode) : S_ISLNK(status.st_mode));
    QVERIFY(stat("/dev/null", &status) == 0 && S_ISCHR(status.st_mode));
  }
  // No half-written file is left beside the old one.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
           QStringList{"rifle.design"});
}

void MainWindowTest::savingKeepsTheModeAndFollowsALink() {
  const QString path = OpenChanged();
  // Read and write for the owner alone is narrower than the usual mode of a new file, so a save
  // that made a new file without copying the mode would be noticed.
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  // The link's target is a relative name, which is resolved from the folder of the link, not from
  // the working directory.
  QVERIFY(QFile::link("rifle.design", Path("link.design")));
  ChooseFile(Path("link.design"));
  QVERIFY(window_->SaveAs());
  // Saving through the link must change the file it leads to and leave the link in place.
  QVERIFY(QFileInfo(Path("link.design")).isSymLink());
  QVERIFY(ReadAll(path).contains("NameEdit=Changed\n"));
  // Qt reports the rights of the current user next to those of the owner. The test owns the file,
  // so both pairs of flags are expected.
  QCOMPARE(QFile::permissions(path),
           QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void MainWindowTest::unsavedChangesAreAskedAbout_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<Button>("answer");
  // Builds nine rows, each command with each answer, tagged for example "New, Save".
  for (const char* command : {"New", "Open", "Close"}) {
    for (const auto& [name, answer] :
         {std::pair{"Save", QMessageBox::Save}, std::pair{"Discard", QMessageBox::Discard},
          std::pair{"Cancel", QMessageBox::Cancel}}) {
      QTest::addRow("%s, %s", command, name) << QString(command) << answer;
    }
  }
}

void MainWindowTest::unsavedChangesAreAskedAbout() {
  QFETCH(QString, command);
  QFETCH(Button, answer);
  const QString path = OpenChanged();
  const QByteArray oldContent = ReadAll(path);
  // Taken with the change in place, for the Cancel rows, which must keep it.
  const SeenState changed = StateOf(window_->Form());
  const QString other = Path("other.design");
  QFile::copy(Golden("plasma_gun"), other);
  // The name is there for the Open command. The Save answers don't need it, as the design already
  // has a file.
  ChooseFile(other);
  answer_ = answer;
  if (command == "New") window_->NewDesign();
  if (command == "Open") window_->OpenDesign();
  if (command == "Close") window_->close();

  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].text, "Save changes to rifle.design?");
  // Checks both directions at once: the file may differ only after Save, and after Discard or
  // Cancel it must be the same.
  QCOMPARE(ReadAll(path) == oldContent, answer != QMessageBox::Save);
  if (answer == QMessageBox::Save) QVERIFY(ReadAll(path).contains("NameEdit=Changed\n"));
  if (answer == QMessageBox::Cancel) {
    QVERIFY(StateOf(window_->Form()) == changed);
    QVERIFY(window_->isWindowModified());
    QVERIFY(window_->isVisible());
    // Cancel has to stop the command before the user is asked which file to open.
    QVERIFY(!dialogs_.contains(MainWindow::FileDialog::Open));
    return;
  }
  if (command == "New") QCOMPARE(window_->FilePath(), QString());
  if (command == "Open") QCOMPARE(window_->FilePath(), other);
  // Left out for Close, since a window closed with Discard has neither saved the changes nor
  // started another design.
  if (command != "Close") QVERIFY(!window_->isWindowModified());
  if (command == "Close") QVERIFY(!window_->isVisible());
}

void MainWindowTest::savingAnUntitledDesignAsksForAName() {
  window_->Form().Model().SetText(ControlId::DamEdit, "4");
  answer_ = QMessageBox::Save;
  window_->NewDesign();  // the name dialog is cancelled: nothing is lost
  QCOMPARE(dialogs_, QList{MainWindow::FileDialog::SaveAs});
  QVERIFY(window_->isWindowModified());
  QCOMPARE(window_->Form().Model().Inputs().DamEdit, "4");
  // Now a name is given, so the same command saves the design and goes on to the start form.
  ChooseFile(Path("four.design"));
  window_->NewDesign();
  // The newline in front ties the match to the start of a line, so that the end of a longer name
  // can't match.
  QVERIFY(ReadAll(Path("four.design")).contains("\nDamEdit=4\n"));
  QVERIFY(!window_->isWindowModified());
  // New starts an untitled design even though the old one was just saved under a name.
  QCOMPARE(window_->FilePath(), QString());
}

void MainWindowTest::copyStatblockTakesTheWholeMemo() {
  QVERIFY(window_->OpenFile(Golden("plasma_gun")));
  window_->Form().DesignButtonClick();
  const QString memo = window_->Form().MemoText();
  // Makes sure that there is a full statblock to copy, not just a line or two.
  QVERIFY(memo.count(u'\n') > 20);
  QPlainTextEdit* edit = window_->Form().findChild<QPlainTextEdit*>("StatblockMemo");
  // Part of it selected: still the whole memo.
  QTextCursor cursor = edit->textCursor();
  // Selects the six characters from position 3 to 9, which an ordinary copy would take alone.
  cursor.setPosition(3);
  cursor.setPosition(9, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  window_->CopyStatblock();
  QCOMPARE(QGuiApplication::clipboard()->text(), memo + "\n");
  // The user's own edit of the memo is what is copied.
  edit->appendPlainText("my note");
  window_->CopyStatblock();
  // The copied text always ends in one newline: the note starts a new line in the memo, and
  // another newline follows it.
  QCOMPARE(QGuiApplication::clipboard()->text(), memo + "\nmy note\n");
}

void MainWindowTest::exportWritesTheLastDesignInTheChosenType_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::addColumn<int>("format");
  QTest::newRow("text") << "Plain text (*.txt)"
                        << "gun"
                        << "gun.txt" << int(StatblockFormat::Text);
  QTest::newRow("Markdown") << "Markdown (*.md)"
                            << "gun"
                            << "gun.md" << int(StatblockFormat::Markdown);
  // The name already has its suffix here, so the file must not become gun.json.json.
  QTest::newRow("JSON") << "JSON (*.json)"
                        << "gun.json"
                        << "gun.json" << int(StatblockFormat::Json);
}

void MainWindowTest::exportWritesTheLastDesignInTheChosenType() {
  QFETCH(QString, filter);
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QFETCH(int, format);
  QAction* exportAction = window_->findChild<QAction*>("ExportAction");
  // Export depends on a design having been run, so it is disabled in a new window.
  QVERIFY(!exportAction->isEnabled());  // nothing designed yet
  QVERIFY(window_->OpenFile(Golden("plasma_gun")));
  window_->Form().DesignButtonClick();
  // A change since the Design: the export designs the form as it stands.
  window_->Form().Model().SetText(ControlId::NameEdit, "Later");
  // Read after the name has changed, so the expected export holds "Later" and not the name in the
  // memo.
  const DesignInputs designed = window_->Form().Model().Inputs();
  const Statblock statblock = RunDesign(designed);
  QVERIFY(exportAction->isEnabled());
  ChooseFile(Path(typed), filter);
  exportAction->trigger();
  QCOMPARE(dialogs_, QList{MainWindow::FileDialog::Export});
  QCOMPARE(ReadAll(Path(written)), QByteArray::fromStdString(ExportStatblock(
                                       statblock, designed, static_cast<StatblockFormat>(format))));
  QVERIFY(boxes_.isEmpty());
  QVERIFY(window_->OpenFile(Golden("plasma_gun")));
  QVERIFY(!exportAction->isEnabled());  // the memo is cleared
}

void MainWindowTest::shortcutsWorkFromEveryEdit_data() {
  QTest::addColumn<QString>("focus");
  // The rows cover widgets that handle keys in different ways: both edits take typed keys for
  // themselves, and the check box doesn't.
  QTest::newRow("a line edit") << "NameEdit";
  QTest::newRow("the memo") << "StatblockMemo";
  QTest::newRow("a check box") << "GatlingBox";
}

void MainWindowTest::shortcutsWorkFromEveryEdit() {
  QFETCH(QString, focus);
  // Ctrl+S below really saves, so the test works on a copy.
  const QString path = Path("gun.design");
  QFile::copy(Golden("plasma_gun"), path);
  QVERIFY(window_->OpenFile(path));
  QWidget* widget = window_->Form().findChild<QWidget*>(focus);
  widget->setFocus();
  // Qt delivers shortcuts only in the active window, so the keys must wait for that.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTRY_COMPARE(QApplication::focusWidget(), widget);
  const SeenState before = StateOf(window_->Form());

  QTest::keyClick(widget, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window_->Form().MemoText().startsWith("Sunspear"));
  // Only the values are compared, because Ctrl+D has filled the memo and changed that part of the
  // state.
  QCOMPARE(StateOf(window_->Form()).values, before.values);
  QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), window_->Form().MemoText() + "\n");
  QTest::keyClick(widget, Qt::Key_R, Qt::ControlModifier);
  QVERIFY(StateOf(window_->Form()).values != before.values);
  QVERIFY(window_->isWindowModified());
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
  // The design has a file, so Ctrl+S writes to it without a dialog.
  QVERIFY(dialogs_.isEmpty());
  QVERIFY(!window_->isWindowModified());
  // No file was chosen for this dialog, so Save As ends without saving; that the dialog was asked
  // for is the point.
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(dialogs_, QList{MainWindow::FileDialog::SaveAs});
  // The file starts with the weapon's name as a comment, followed by the same text that
  // WriteDesignFile gives.
  QCOMPARE(ReadAll(path),
           "# " + QByteArray::fromStdString(window_->Form().Model().Inputs().NameEdit + '\n' +
                                            WriteDesignFile(window_->Form().Model().Inputs())));
  // Makes a change again, so that Ctrl+N has something to ask about and the Discard answer is
  // used.
  window_->Form().Model().SetText(ControlId::NameEdit, "Changed");
  answer_ = QMessageBox::Discard;
  QTest::keyClick(widget, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(window_->FilePath(), QString());
  QTest::keyClick(widget, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(dialogs_.last(), MainWindow::FileDialog::Open);
  QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!window_->isVisible());
}

void MainWindowTest::droppingAFileOpensItAfterAsking() {
  const QString path = OpenChanged();
  const QString dropped = Path("dropped.design");
  QFile::copy(Golden("freeze_ray"), dropped);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dropped)});
  // The drag is imitated by events sent straight to the window. They keep a pointer to the mime
  // data, which must therefore outlive them.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  // Set before the drop is sent, because the question about the unsaved changes may come at once.
  answer_ = QMessageBox::Discard;
  QApplication::sendEvent(window_.get(), &drop);
  // Waits for the path to change, so the test doesn't depend on the file being opened before
  // sendEvent returns.
  QTRY_COMPARE(window_->FilePath(), dropped);
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].text, "Save changes to rifle.design?");
  QCOMPARE(window_->Form().Model().Inputs().NameEdit,
           ReadDesignFile(ReadAll(dropped).toStdString()).inputs.NameEdit);
  // Two files, or a web address, are not a design.
  data.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(path)});
  QDragEnterEvent two(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &two);
  QVERIFY(!two.isAccepted());
  data.setUrls({QUrl("https://example.org/gun.design")});
  QDragEnterEvent web(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &web);
  QVERIFY(!web.isAccepted());
}

void MainWindowTest::openRecentShowsTheFoldersOfFilesOfOneName() {
  QDir(Path("")).mkpath("old");
  QDir(Path("")).mkpath("new");
  // The files are opened in this order and the menu lists the latest first, so solo.design ends up
  // at the top.
  for (const char* name : {"old/gun.design", "new/gun.design", "solo.design"}) {
    QFile::copy(Golden("laser_pistol"), Path(name));
    QVERIFY(window_->OpenFile(Path(name)));
  }
  auto* recent = window_->findChild<QMenu*>("RecentMenu");
  // The menu fills its list when it is about to show, so the signal is sent by hand without
  // opening the menu.
  emit recent->aboutToShow();
  QStringList texts;
  for (QAction* action : recent->actions()) {
    if (!action->isSeparator()) texts.append(action->text());
  }
  // Only the two files named gun.design get their folder added; solo.design is clear without it.
  const QString folder = QDir::toNativeSeparators(QFileInfo(Path("")).absoluteFilePath());
  QCOMPARE(texts, QStringList({"&1 solo.design", "&2 gun.design — " + folder + "/new",
                               "&3 gun.design — " + folder + "/old", "&Clear Menu"}));
}

void MainWindowTest::openRecentListsTheLastTenFiles() {
  auto* recent = window_->findChild<QMenu*>("RecentMenu");
  // Reads the menu as the user would find it on opening it now, so each call sees the current
  // list. Separators are skipped.
  const auto items = [recent] {
    emit recent->aboutToShow();
    QStringList texts;
    for (QAction* action : recent->actions()) {
      if (!action->isSeparator()) texts.append(action->text());
    }
    return texts;
  };
  QCOMPARE(items(), QStringList{"(&No Recent Files)"});
  // Twelve files are opened for ten places. The ampersand in the names has to appear doubled in
  // the menu, or Qt would take it for a mnemonic.
  for (int i = 0; i < 12; ++i) {
    const QString path = Path(QStringLiteral("gun&%1.design").arg(i));
    QFile::copy(Golden("laser_pistol"), path);
    QVERIFY(window_->OpenFile(path));
  }
  QVERIFY(window_->OpenFile(Path("gun&3.design")));  // again: to the top, once
  QStringList expected{"&1 gun&&3.design"};
  // Counts down from the latest file and leaves out 3, which stands at the top. Places 2 to 9 go
  // to files 11 down to 4, and place 10 goes to file 2, so files 1 and 0 have dropped out. The
  // tenth entry has its mnemonic on the 0, as the 1 is taken.
  for (int i = 11, n = 2; n <= 10; --i) {
    if (i == 3) continue;
    expected.append((n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0")) +
                    QStringLiteral(" gun&&%1.design").arg(i));
    ++n;
  }
  expected.append("&Clear Menu");
  QCOMPARE(items(), expected);
  // A recent file is opened as Open opens it.
  window_->Form().Model().SetText(ControlId::NameEdit, "Changed");
  answer_ = QMessageBox::Discard;
  // Index 1 is the second entry, gun&11.design; the first is the file that is already open.
  recent->actions()[1]->trigger();
  QCOMPARE(window_->FilePath(), QFileInfo(Path("gun&11.design")).absoluteFilePath());
  // The one box is the unsaved-changes question, so this route asks as Open does.
  QCOMPARE(boxes_.size(), 1);
  // The last action is Clear Menu, which must bring back the entry shown for an empty list.
  recent->actions().last()->trigger();
  QCOMPARE(items(), QStringList{"(&No Recent Files)"});
}

void MainWindowTest::theApplicationStyleDrawsTheIconsOfItsBase() {
  // The caller owns the style that is created, so it is held in a unique_ptr.
  const std::unique_ptr<QStyle> style(CreateApplicationStyle());
  const QStyle* base = QApplication::style();  // the desktop's style, as the test runs
  for (const auto icon : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogSaveButton,
                          QStyle::SP_MessageBoxCritical}) {
    for (const int size : {16, 32}) {
      // Compares the drawn pixels, since two icons can look the same without being the same
      // object.
      QCOMPARE(style->standardIcon(icon).pixmap(size).toImage(),
               base->standardIcon(icon).pixmap(size).toImage());
    }
  }
}

}  // namespace ferrovane

// Supplies main() and the QApplication. The moc output is included after the class because the
// class is declared in this source file.
QTEST_MAIN(ferrovane::MainWindowTest)
#include "main_window_test.moc"
