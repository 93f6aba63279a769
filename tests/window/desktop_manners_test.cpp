// The main window's manners on a desktop: the Edit menu's commands on the
// focused edit, Copy Statblock only with a statblock, the status bar's word
// on what just happened, the name Save As suggests, and the mnemonics of the
// unsaved-changes box, the manual on F1, the open file changed on the disk,
// and a stopped run's edit named and focused.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "form/design_form.h"
#include "tests/window/window_test_fixture.h"
#include "window/help_browser.h"
#include "window/main_window.h"

namespace ferrovane {

// Drives a real MainWindow with key presses, menu signals and calls on its form, then checks the
// clipboard, the status bar, the focus, the files on the disk and the form's model. Before each
// test, init builds a fresh window whose message boxes, error messages and file dialogs are
// replaced by lambdas that record into members and answer from them, so nothing waits for a user.
// A test therefore sets answer_ and chosenFile_ before the step that asks. Tests of the real boxes
// call Build(true) instead and answer from a timer that fires while the box is open.
class DesktopMannersTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  // QtTest finds the slots by name: initTestCase runs once, init and cleanup run around each test
  // and around each row of a test's _data table, so no row sees the window or the folder of
  // another.
  void initTestCase();
  void init();
  void cleanup();

  void theEditMenuActsOnTheFocusedEdit();
  void theEditCommandsAreEnabledByWhatTheyCanDo();
  void copyStatblockIsDisabledWhileTheMemoIsEmpty();
  void theStatusBarSaysWhatJustHappened();
  void aFailureSaysNothingInTheStatusBar();
  void saveAsSuggestsTheWeaponsNameInTheDesignsFolder();
  void aSuggestedNameIsAFileName_data();
  void aSuggestedNameIsAFileName();
  void theUnsavedChangesBoxAnswersToItsMnemonics_data();
  void theUnsavedChangesBoxAnswersToItsMnemonics();
  void noTwoItemsOfAMenuShareAMnemonic();
  void f1ShowsTheManualMadeOnFirstUse();
  void theManualNamesEveryMenuCommandAndItsKeys();
  void theHelpWindowGoesToASectionAndFindsAWord();
  void theReadmesMenuTableHoldsEveryKeyOnce();
  void aFileChangedOnTheDiskIsReloadedOrKept_data();
  void aFileChangedOnTheDiskIsReloadedOrKept();
  void theWindowsOwnSavesAndATouchAreNoChange();
  void aStoppedRunFocusesTheEditItCouldNotRead();
  void theErrorBoxNamesTheEdit();

 private:
  // Builds the window; `ownBoxes` keeps the window's own message boxes.
  void Build(bool ownBoxes);
  QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }
  // Looks the edit up by its object name. A name that no edit has gives nullptr, which the tests
  // use unchecked, so a renamed edit crashes the test instead of failing it.
  QLineEdit* Edit(const char* name) const { return window_->Form().findChild<QLineEdit*>(name); }
  QPlainTextEdit* Memo() const {
    return window_->Form().findChild<QPlainTextEdit*>("StatblockMemo");
  }
  // The title is compared with its ampersand, as in "&Edit". Gives nullptr when no menu has it.
  QMenu* Menu(const QString& title) const {
    for (QAction* menu : window_->menuBar()->actions()) {
      if (menu->text() == title) return menu->menu();
    }
    return nullptr;
  }
  QString Status() const { return window_->statusBar()->currentMessage(); }
  // Opens the Edit menu from the keyboard and picks the item of `mnemonic`.
  void PickFromEditMenu(char mnemonic);

  // Writes a design of that name to `path` as another program would: in
  // place, or into a new file renamed over it, as many editors save.
  static void WriteAsAnotherProgram(const QString& path, const char* name, bool byRenaming);
  // Waits as long as a change takes to be noticed.
  static void WaitForTheWatch() { QTest::qWait(600); }

  // cleanup resets the window before the folder; left to the destructor, members would go in the
  // reverse order, the folder first.
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QTemporaryDir> dir_;
  // The texts of the window's message boxes, oldest first. Stays empty after Build(true), which
  // installs no recorder.
  QStringList boxes_;
  QStringList errors_;
  // The button the recorder presses, if the box offers it.
  QMessageBox::StandardButton answer_ = QMessageBox::Ok;
  // What the file dialog returns. Empty stands for a cancelled dialog, and SaveAs then returns
  // false.
  QString chosenFile_;
  // The start path handed to the last file dialog, recorded even when that dialog counts as
  // cancelled.
  QString startOffered_;
};

// QSettings without arguments uses these two names, so the clear() in init empties a store of this
// test's own and not a user's settings.
void DesktopMannersTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("desktop_manners_test");
}

void DesktopMannersTest::init() {
  // Comes before Build, so that the window starts without anything an earlier test stored.
  QSettings().clear();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  boxes_.clear();
  errors_.clear();
  answer_ = QMessageBox::Ok;
  chosenFile_.clear();
  startOffered_.clear();
  Build(false);
}

// A second call in one test replaces the window that init made; the old one is destroyed only
// after the new one is constructed. A QVERIFY that fails in here leaves Build alone, not the test
// that called it.
void DesktopMannersTest::Build(bool ownBoxes) {
  window_ = std::make_unique<MainWindow>();
  if (!ownBoxes) {
    window_->SetMessagePresenter(
        [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
          boxes_.append(text);
          // A box that does not offer answer_ gets Ok: with answer_ at Yes, a plain message with
          // an Ok button is still answered.
          return buttons.testFlag(answer_) ? answer_ : QMessageBox::Ok;
        });
  }
  // Replaced in both modes, since a real file dialog would wait for a user.
  window_->SetFileChooser(
      [this](MainWindow::FileDialog, const QString& start, const QString&, QString&) {
        startOffered_ = start;
        return chosenFile_;
      });
  if (!ownBoxes) {
    window_->Form().SetErrorPresenter([this](const QString& message) { errors_.append(message); });
  }
  window_->show();
  // Shortcuts and the focus widget work only in the active window, so waiting until it is merely
  // exposed would not be enough.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void DesktopMannersTest::cleanup() {
  window_.reset();
  dir_.reset();
}

// Alt+E opens the menu and the second key goes to the popup itself, which holds the keyboard while
// it is open. Both waits are needed: the popup may appear late, and the checks that follow must
// not run before it has closed.
void DesktopMannersTest::PickFromEditMenu(char mnemonic) {
  QTest::keyClick(window_.get(), Qt::Key_E, Qt::AltModifier);
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  QTest::keyClick(QApplication::activePopupWidget(), mnemonic);
  QTRY_VERIFY(!QApplication::activePopupWidget());
}

void DesktopMannersTest::theEditMenuActsOnTheFocusedEdit() {
  QLineEdit* name = Edit("NameEdit");
  name->setFocus();
  QTest::keyClicks(name, "Zap Pistol");
  // Selects "Zap " with its blank, so the cut leaves "Pistol" without a leading blank.
  name->setSelection(0, 4);
  // Through the menu, as a user picks it: the menu takes the focus from the
  // edit on the way, and the command still reaches the edit.
  PickFromEditMenu('t');
  QCOMPARE(QGuiApplication::clipboard()->text(), "Zap ");
  QCOMPARE(name->text(), "Pistol");
  // The model is checked beside the edit, because a command that changed only the shown text would
  // design and save the old name.
  QCOMPARE(window_->Form().Model().Inputs().NameEdit, std::string("Pistol"));
  // Without a selection and with the cursor at the end, the paste appends the cut "Zap " to
  // "Pistol".
  name->setCursorPosition(name->text().size());
  PickFromEditMenu('p');
  QCOMPARE(name->text(), "PistolZap ");
  QCOMPARE(window_->Form().Model().Inputs().NameEdit, std::string("PistolZap "));
  PickFromEditMenu('a');
  QCOMPARE(name->selectedText(), "PistolZap ");
  // Copy on another edit: the memo.
  window_->Form().DesignButtonClick();
  Memo()->setFocus();
  // textCursor() returns a copy, so the selection of characters 0 to 6 takes effect only through
  // setTextCursor. The statblock begins with the name, "PistolZap ", whose first six characters
  // are "Pistol".
  QTextCursor cursor = Memo()->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  Memo()->setTextCursor(cursor);
  PickFromEditMenu('c');
  QCOMPARE(QGuiApplication::clipboard()->text(), "Pistol");
}

void DesktopMannersTest::theEditCommandsAreEnabledByWhatTheyCanDo() {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    QList<bool> enabled;  // Cut, Copy, Paste, Select All
  };
  // The cases run in this order on one window and build on each other: the "x" put on the
  // clipboard in the second is still there in the third and fourth, and the "3" typed there is
  // what the third selects.
  const QList<Case> cases = {
      {"an empty edit, an empty clipboard",
       [this] {
         QGuiApplication::clipboard()->clear();
         Edit("NameEdit")->setFocus();
       },
       {false, false, false, false}},
      {"an edit with text, nothing selected",
       [this] {
         QGuiApplication::clipboard()->setText("x");
         Edit("DamEdit")->setFocus();
         Edit("DamEdit")->setText("3");
       },
       {false, false, true, true}},
      {"an edit with text selected",
       [this] {
         Edit("DamEdit")->setFocus();
         Edit("DamEdit")->selectAll();
       },
       {true, true, true, true}},
      // Paste on the window itself opens the design code the clipboard may
      // hold; with nothing on the clipboard there is nothing to paste.
      {"a check box, text on the clipboard",
       [this] { window_->Form().findChild<QWidget*>("GatlingBox")->setFocus(); },
       {false, false, true, false}},
      {"a check box, an empty clipboard",
       [this] {
         QGuiApplication::clipboard()->clear();
         window_->Form().findChild<QWidget*>("GatlingBox")->setFocus();
       },
       {false, false, false, false}},
  };
  // In the order of Case::enabled; the two lists are compared position by position.
  const char* const names[] = {"CutAction", "CopyAction", "PasteAction", "SelectAllAction"};
  QMenu* edit = Menu("&Edit");
  for (const Case& c : cases) {
    c.setUp();
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    // The signal a menu sends before it opens. Emitting it by hand lets the commands be judged
    // without a popup, which would take the focus from the widget under test.
    emit edit->aboutToShow();
    QList<bool> enabled;
    for (const char* name : names) enabled.append(Action(name)->isEnabled());
    // Names the case on failure, which a plain comparison of the two lists would not.
    QVERIFY2(enabled == c.enabled, c.what);
  }
}

void DesktopMannersTest::copyStatblockIsDisabledWhileTheMemoIsEmpty() {
  QAction* copy = Action("CopyStatblockAction");
  QVERIFY(!copy->isEnabled());
  window_->Form().DesignButtonClick();
  QVERIFY(copy->isEnabled());
  // The statblock goes away here without anyone touching the memo, and the command has to follow
  // that too.
  window_->NewDesign();
  QVERIFY(Memo()->document()->isEmpty());
  QVERIFY(!copy->isEnabled());
  // The shortcut does nothing then: the clipboard keeps what it held.
  QGuiApplication::clipboard()->setText("kept");
  QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
}

void DesktopMannersTest::theStatusBarSaysWhatJustHappened() {
  const QString path = dir_->filePath("rifle.design");
  chosenFile_ = path;
  // The name makes the design a changed one. It has no file yet, so Save asks for one and gets
  // chosenFile_.
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap");
  QVERIFY(window_->Save());
  QCOMPARE(Status(), "Saved rifle.design");
  window_->NewDesign();
  QCOMPARE(Status(), "New design");
  QVERIFY(window_->OpenFile(path));
  QCOMPARE(Status(), "Opened rifle.design");
  window_->Form().DesignButtonClick();
  window_->CopyStatblock();
  QCOMPARE(Status(), "Statblock copied");
  // Another name than the design's, so that the export does not overwrite the saved design.
  chosenFile_ = dir_->filePath("rifle.txt");
  window_->ExportStatblock();
  QCOMPARE(Status(), "Exported the statblock to rifle.txt");
  // Also shows that New and Open asked nothing, as the design had just been saved.
  QVERIFY(boxes_.isEmpty());
}

void DesktopMannersTest::aFailureSaysNothingInTheStatusBar() {
  chosenFile_ = dir_->filePath("no such folder/rifle.design");
  QVERIFY(!window_->SaveAs());
  QVERIFY(!window_->OpenFile(dir_->filePath("missing.design")));
  // Gives the export a statblock to write, so that it fails on the missing folder, which
  // chosenFile_ still names, and not for want of text.
  window_->Form().DesignButtonClick();
  window_->ExportStatblock();
  // One box for each of the three failures: the save, the open and the export.
  QCOMPARE(boxes_.size(), 3);
  QCOMPARE(Status(), "");
}

void DesktopMannersTest::saveAsSuggestsTheWeaponsNameInTheDesignsFolder() {
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap Pistol");
  // chosenFile_ is still empty, so the dialog is cancelled, but the suggestion has been recorded
  // by then. Only the file name is compared, as a design never saved has no folder of its own yet.
  QVERIFY(!window_->SaveAs());
  QCOMPARE(QFileInfo(startOffered_).fileName(), "Zap Pistol.design");
  const QString path = dir_->filePath("first.design");
  chosenFile_ = path;
  QVERIFY(window_->SaveAs());
  window_->Form().Model().SetText(ControlId::NameEdit, "Heavy Blaster");
  chosenFile_.clear();
  QVERIFY(!window_->SaveAs());
  // Now the whole path counts: the folder is that of the file just saved, while the name follows
  // the weapon and is no longer "first".
  QCOMPARE(startOffered_, dir_->filePath("Heavy Blaster.design"));
}

void DesktopMannersTest::aSuggestedNameIsAFileName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("file");
  QTest::newRow("a name") << "Zap Pistol"
                          << "Zap Pistol.design";
  QTest::newRow("none") << ""
                        << "Untitled.design";
  QTest::newRow("blanks") << "   "
                          << "Untitled.design";
  // The slashes turn into underscores, giving ".._.._etc_passwd", and the leading dots are
  // dropped; the dots inside stay.
  QTest::newRow("a folder's separators") << "../../etc/passwd"
                                         << "_.._etc_passwd.design";
  // Each forbidden character becomes one underscore, without merging neighbours, and the blanks
  // between stay: "C"? becomes _C__.
  QTest::newRow("what some desktops forbid") << "A\\B: \"C\"? <D>|*"
                                             << "A_B_ _C__ _D___.design";
  QTest::newRow("a control character") << "Tab\there"
                                       << "Tab_here.design";
  // Blanks and dots are taken off in any mixture: the dots show up as ends only once the outer
  // blanks are gone.
  QTest::newRow("dots and blanks at the ends") << " .Zap. "
                                               << "Zap.design";
  // The limit of 100 characters is for the name alone; the extension comes on top, which makes
  // 107.
  QTest::newRow("long") << QString(300, u'x') << QString(100, u'x') + ".design";
}

void DesktopMannersTest::aSuggestedNameIsAFileName() {
  QFETCH(QString, name);
  QFETCH(QString, file);
  QCOMPARE(SuggestedFileName(name), file);
}

void DesktopMannersTest::theUnsavedChangesBoxAnswersToItsMnemonics_data() {
  QTest::addColumn<char>("key");
  QTest::addColumn<QString>("button");
  // Whether the design's file is expected on the disk afterwards.
  QTest::addColumn<bool>("saved");
  QTest::newRow("Alt+S saves") << 's' << "&Save" << true;
  QTest::newRow("Alt+D discards") << 'd' << "&Discard" << false;
}

void DesktopMannersTest::theUnsavedChangesBoxAnswersToItsMnemonics() {
  QFETCH(char, key);
  QFETCH(QString, button);
  QFETCH(bool, saved);
  // The recorder would answer before any button existed; mnemonics can be tried only on the
  // window's own box.
  Build(true);
  const QString path = dir_->filePath("zap.design");
  chosenFile_ = path;
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap");
  const ExpectedModalBoxes expected;
  QStringList buttons;
  // Set before NewDesign, which does not return while its modal box is open; the box's own event
  // loop then runs this. If no modal box is found, the button list stays empty and the check after
  // NewDesign fails.
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QAbstractButton* b : box->buttons()) buttons.append(b->text());
    // The keys go to the box once it is the active window.
    box->activateWindow();
    if (QTest::qWaitFor([box] { return QApplication::activeWindow() == box; })) {
      QTest::keyClick(box, key, Qt::AltModifier);
    }
    // The button clicks itself a moment later; not answered, Cancel, so
    // that the test goes on and fails.
    if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000)) box->reject();
  });
  window_->NewDesign();
  QVERIFY2(buttons.contains(button), qPrintable(buttons.join(", ")));
  // The file did not exist before, so its presence alone tells saving from discarding.
  QCOMPARE(QFileInfo::exists(path), saved);
  // Either way the box let New go on.
  QCOMPARE(window_->Form().Model().Inputs().NameEdit, std::string());
}

void DesktopMannersTest::noTwoItemsOfAMenuShareAMnemonic() {
  // Gives the character after the ampersand in lower case, so that "&Save" and "Re&set" clash on
  // 's' only where both mark it, and a null character where nothing is marked.
  const auto mnemonic = [](const QString& text) {
    const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
    return at < 0 ? QChar() : text[at + 1].toLower();
  };
  for (QAction* menu : window_->menuBar()->actions()) {
    // Items that a menu fills in or renames as it opens are then counted as a user would see them.
    emit menu->menu()->aboutToShow();
    QSet<QChar> seen;
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QChar key = mnemonic(item->text());
      // Stricter than the test's name: an item without a mnemonic fails as well. Separators were
      // skipped above.
      QVERIFY2(!key.isNull() && !seen.contains(key), qPrintable(item->text()));
      seen.insert(key);
    }
  }
}

void DesktopMannersTest::f1ShowsTheManualMadeOnFirstUse() {
  QVERIFY(!window_->findChild<HelpBrowser*>());
  Edit("DamEdit")->setFocus();
  // Sent to an edit and not to the window, since that is where a user's focus is when help is
  // wanted.
  QTest::keyClick(Edit("DamEdit"), Qt::Key_F1);
  auto* help = window_->findChild<HelpBrowser*>();
  QVERIFY(help);
  QTRY_VERIFY(help->isVisible());
  // Beside the window, not in its way.
  QVERIFY(!help->isModal());
  const QString shown = help->findChild<QTextBrowser*>("ManualBrowser")->toPlainText();
  QVERIFY(shown.startsWith("Ferrovane Help"));
  // Markdown, shown as such.
  QVERIFY(shown.contains("The keys") && !shown.contains("## "));
  // Closing only hides the help window: the same pointer becomes visible again below, and the
  // count shows that no second one was made.
  help->close();
  QTest::keyClick(Edit("DamEdit"), Qt::Key_F1);
  QTRY_VERIFY(help->isVisible());
  QCOMPARE(window_->findChildren<HelpBrowser*>().size(), 1);
}

void DesktopMannersTest::theHelpWindowGoesToASectionAndFindsAWord() {
  // On the stack with the window as its parent: it is destroyed first, at the end of the test, and
  // takes itself off the window's list of children.
  HelpBrowser help(window_.get());
  help.show();
  auto* contents = help.findChild<QListWidget*>("ManualContents");
  auto* browser = help.findChild<QTextBrowser*>("ManualBrowser");
  QStringList sections;
  for (int i = 0; i < contents->count(); ++i) sections.append(contents->item(i)->text());
  QCOMPARE(sections, (QStringList{"The form", "The menus", "The armoury", "Printing", "The keys",
                                  "The files"}));
  // Row 4, counted from 0, is "The keys". It lies far enough down that the view has to scroll,
  // which the check on the scroll bar relies on.
  contents->setCurrentRow(4);
  QCOMPARE(browser->textCursor().block().text(), QString("The keys"));
  QVERIFY(browser->verticalScrollBar()->value() > 0);
  // Enter finds the word, then each next place in turn, then the first again.
  auto* search = help.findChild<QLineEdit*>("ManualSearch");
  QTest::keyClicks(search, "pinned");
  const qsizetype places = browser->toPlainText().count("pinned", Qt::CaseInsensitive);
  // With a single place, neither the order nor the return to the first would be tested.
  QVERIFY(places > 1);
  QList<int> found;
  // One press more than there are places. With three places the positions are p1, p2, p3, p1.
  for (qsizetype i = 0; i <= places; ++i) {
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(browser->textCursor().selectedText().toLower(), QString("pinned"));
    found.append(browser->textCursor().position());
  }
  // Leaves out the last position, which has gone back to the top. As the rest covers all the
  // places in rising order, the first Enter found the topmost one, although the cursor had been
  // moved to "The keys".
  QVERIFY(std::is_sorted(found.begin(), found.end() - 1));
  QCOMPARE(QSet<int>(found.begin(), found.end()).size(), places);
  QCOMPARE(found.back(), found.front());
}

void DesktopMannersTest::theManualNamesEveryMenuCommandAndItsKeys() {
  const QString manual = HelpBrowser::Manual();
  QVERIFY(manual.contains("# Ferrovane Help"));
  // Gathers what is missing before failing, so that one run lists everything the manual lacks.
  QStringList missing;
  for (QAction* menu : window_->menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      // The manual is searched for the plain words: an item "Save &As…" would be looked up as
      // "Save As".
      const QString name = QString(item->text()).remove(u'&').remove(u'…');
      if (!manual.contains(name)) missing.append(name);
      // The portable form reads the same on each platform, such as "Ctrl+S", and so can be
      // compared with written text; the native form may use symbols.
      const QString keys = item->shortcut().toString(QKeySequence::PortableText);
      if (!keys.isEmpty() && !manual.contains(keys)) missing.append(keys);
    }
  }
  QVERIFY2(missing.isEmpty(), qPrintable("docs/manual.md does not name: " + missing.join(", ")));
}

// The README's menu table, | Menu | Item | Keys |: by menu, the keys its
// rows list. Every item's key is there in its menu's rows, no key there
// that no item has, and no two items on one key.
void DesktopMannersTest::theReadmesMenuTableHoldsEveryKeyOnce() {
  QFile readme(FERROVANE_README);
  QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
  std::map<QString, QStringList> listed;
  for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
    const QStringList cells = line.split(u'|');
    // A row "| File | Save | Ctrl+S |" splits into five cells, the first and last of them empty,
    // so the menu is cell 1 and the keys are cell 3. The heading row passes too, but its entry
    // under "Menu" is looked up only if a menu has that name.
    if (cells.size() != 5 || !line.startsWith("| ")) continue;
    for (const QString& key : cells[3].trimmed().split(", ", Qt::SkipEmptyParts)) {
      listed[cells[1].trimmed()].append(key);
    }
  }
  QVERIFY(listed.contains("File") && listed.contains("Design"));
  // Spans all the menus, because two items on one key clash wherever they stand.
  std::map<QString, QString> itemOfKey;
  for (QAction* menu : window_->menuBar()->actions()) {
    const QString menuName = QString(menu->text()).remove(u'&');
    // A copy, from which each key found is struck off. A menu without rows gets an empty list
    // here.
    QStringList keys = listed[menuName];
    for (QAction* item : menu->menu()->actions()) {
      for (const QKeySequence& shortcut : item->shortcuts()) {
        const QString key = shortcut.toString(QKeySequence::PortableText);
        // emplace keeps the first holder of a key, so on a clash `other` points to that item and
        // the message can name both.
        const auto [other, added] = itemOfKey.emplace(key, item->objectName());
        QVERIFY2(added, qPrintable(key + ": " + item->objectName() + " and " + other->second));
      }
      // The table has to list only an item's first shortcut, while the clash check above covers
      // its further ones too.
      const QString key = item->shortcut().toString(QKeySequence::PortableText);
      if (key.isEmpty()) continue;
      QVERIFY2(keys.removeOne(key), qPrintable(menuName + " > " + item->objectName() + ": " + key +
                                               " is not in the README's table"));
    }
    // What is left was listed for no item, or listed twice, since removeOne strikes off one entry
    // at a time.
    QVERIFY2(keys.isEmpty(), qPrintable(menuName + ": no item has " + keys.join(", ")));
  }
}

void DesktopMannersTest::WriteAsAnotherProgram(const QString& path, const char* name,
                                               bool byRenaming) {
  const QString target = byRenaming ? path + ".new" : path;
  QFile file(target);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray("NameEdit=") + name + "\nDamEdit=4\n");
  file.close();
  // std::rename replaces an existing file on POSIX systems, where QFile::rename would refuse. The
  // path then names a different file, which a watch on the old one does not follow by itself.
  if (byRenaming) QVERIFY(std::rename(qPrintable(target), qPrintable(path)) == 0);
}

void DesktopMannersTest::aFileChangedOnTheDiskIsReloadedOrKept_data() {
  QTest::addColumn<bool>("byRenaming");
  QTest::addColumn<bool>("reload");
  QTest::newRow("written in place, reloaded") << false << true;
  QTest::newRow("written in place, kept") << false << false;
  QTest::newRow("renamed over, reloaded") << true << true;
  QTest::newRow("renamed over, kept") << true << false;
}

void DesktopMannersTest::aFileChangedOnTheDiskIsReloadedOrKept() {
  QFETCH(bool, byRenaming);
  QFETCH(bool, reload);
  const QString path = dir_->filePath("zap.design");
  // In place for each row, as there is nothing to replace yet; byRenaming matters from the next
  // write on.
  WriteAsAnotherProgram(path, "Zap", false);
  QVERIFY(window_->OpenFile(path));
  // Set before the write: the box comes up later, from the event loop that the wait below runs.
  answer_ = reload ? QMessageBox::Yes : QMessageBox::No;
  WriteAsAnotherProgram(path, "Changed", byRenaming);
  QTRY_COMPARE(boxes_.size(), 1);
  QVERIFY2(boxes_[0].startsWith("zap.design has been changed by another program."),
           qPrintable(boxes_[0]));
  // Answering No keeps the opened "Zap" in the form although the disk now holds "Changed".
  QCOMPARE(window_->Form().Model().Inputs().NameEdit, std::string(reload ? "Changed" : "Zap"));
  if (reload) QCOMPARE(Status(), "Reloaded zap.design");
  // Told once of each change, and again of the next one.
  WaitForTheWatch();
  QCOMPARE(boxes_.size(), 1);
  // Another name again, because writing the same content would not count as a change.
  WriteAsAnotherProgram(path, "Again", byRenaming);
  QTRY_COMPARE(boxes_.size(), 2);
}

void DesktopMannersTest::theWindowsOwnSavesAndATouchAreNoChange() {
  const QString path = dir_->filePath("zap.design");
  chosenFile_ = path;
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap");
  QVERIFY(window_->SaveAs());
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap 2");
  QVERIFY(window_->Save());
  // Gives a late notice of the window's own saves time to show up before the next write, so that
  // one wait does not hide the other.
  WaitForTheWatch();
  // The same content written again, by another program.
  const QByteArray saved = [&path] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(saved);
  file.close();
  WaitForTheWatch();
  QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join("; ")));
  // Still watched after the saves replaced the file: a change is seen.
  WriteAsAnotherProgram(path, "Changed", false);
  QTRY_COMPARE(boxes_.size(), 1);
}

void DesktopMannersTest::aStoppedRunFocusesTheEditItCouldNotRead() {
  DesignForm& model = window_->Form().Model();
  // The run has to get as far as CellNumberEdit: with these choices and a readable number in
  // DamEdit, "two" is the first text it stops at.
  model.SetChoice(ControlId::BeamTypeBox, 0);
  model.SetChoice(ControlId::ConfigurationBox, 1);
  model.SetChoice(ControlId::FocalArrayBox, 3);
  model.SetText(ControlId::DamEdit, "3");
  model.SetText(ControlId::CellNumberEdit, "two");
  Edit("NameEdit")->setFocus();
  // Pressed in another edit, so that the focus has to move for the check to pass.
  QTest::keyClick(Edit("NameEdit"), Qt::Key_D, Qt::ControlModifier);
  // The message as the run gives it; the edit ready to be mended.
  QCOMPARE(errors_, QStringList{"'two' is not a valid integer value."});
  QCOMPARE(QApplication::focusWidget(), Edit("CellNumberEdit"));
  // The whole text is selected, so typing replaces it at once.
  QCOMPARE(Edit("CellNumberEdit")->selectedText(), "two");
  // A stop that comes from no edit leaves the focus where it was.
  model.SetText(ControlId::CellNumberEdit, "1");
  model.SetText(ControlId::DamEdit, "0");
  Edit("NameEdit")->setFocus();
  QTest::keyClick(Edit("NameEdit"), Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(errors_.size(), 2);
  QCOMPARE(errors_[1], "Floating point division by zero.");
  QCOMPARE(QApplication::focusWidget(), Edit("NameEdit"));
}

void DesktopMannersTest::theErrorBoxNamesTheEdit() {
  // The recorder gets the message alone; the informative text naming the edit exists only in the
  // window's own box.
  Build(true);
  window_->Form().Model().SetText(ControlId::DamEdit, "q");
  Edit("NameEdit")->setFocus();
  const ExpectedModalBoxes expected;
  QString text;
  QString informative;
  // Runs inside the box's event loop, as DesignButtonClick does not return until the box closes.
  // The texts are copied before accept() closes it.
  QTimer::singleShot(0, this, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      informative = box->informativeText();
      box->accept();
    }
  });
  window_->Form().DesignButtonClick();
  QCOMPARE(text, "'q' is not a valid floating point value.");
  QCOMPARE(informative, "The design could not read Damage (DamEdit).");
  // Tried repeatedly, because the focus may reach the edit only after the closed box has given the
  // window its activity back.
  QTRY_COMPARE(QApplication::focusWidget(), Edit("DamEdit"));
}

}  // namespace ferrovane

// Makes the application object and runs the slots. The class is declared in a source file, so its
// generated meta-object code has to be included below it.
QTEST_MAIN(ferrovane::DesktopMannersTest)
#include "desktop_manners_test.moc"
