// The main window on the form's history, on the offscreen platform: Undo and
// Redo in the Edit menu reaching the history from every control, the
// modified marker following the saved state, Open, New and Randomize as one
// step each, designing as you go through Open and New, and the export of a
// statblock beside the pinned one.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>
#include <map>
#include <memory>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"
#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Runs the design afresh from the inputs, so the expected text doesn't come from the form under
// test. The text of a run ends in a newline that the memo's text lacks, and chopped(1) drops it.
QString StatblockOf(const DesignInputs& inputs) {
  return ToQString(RunDesign(inputs).lines.Text()).chopped(1);
}

}  // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around every data row, so no
// row inherits the window or the history of another. Helpers stay outside the slots section, where
// Qt Test doesn't call them.
class MainWindowHistoryTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theMenusHoldTheFormsActionsOnce();
  void undoAndRedoAreEnabledByTheHistory();
  void undoKeysReachTheHistoryFromEveryControl_data();
  void undoKeysReachTheHistoryFromEveryControl();
  void theMarkerFollowsTheSavedState();
  void openAndNewAreOneStepEach_data();
  void openAndNewAreOneStepEach();
  void undoingOpenOrNewNeverSavesOverAnotherFile_data();
  void undoingOpenOrNewNeverSavesOverAnotherFile();
  void randomizeThenCtrlZRestoresEveryValueAndEnabledState();
  void designAsYouGoShowsTheOpenedAndTheNewDesign();
  void exportOffersBothSideBySideWhilePinned();

 private:
  TForm1& Form() const { return window_->Form(); }
  DesignForm& Model() const { return window_->Form().Model(); }
  // Looks the action up by object name in the window's whole tree of children, so it finds the
  // form's own actions as well as the window's.
  QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }
  static QString Rifle() {
    return QStringLiteral(FERROVANE_GOLDEN_DIR "/chem_pack_laser_rifle.design");
  }
  // Waits in the event loop until the widget really has the focus. Keys sent before that could
  // test a different focus from the one the row names.
  void Focus(QWidget* widget) const {
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
  }

  // The unsaved-changes question is answered with Discard.
  bool discard_ = false;
};

// Any box but the unsaved-changes question, answered with Discard, fails.
void MainWindowHistoryTest::init() {
  // The window has to exist before the presenter can be set on it.
  BuildMainWindow();
  window_->SetMessagePresenter(
      [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        if (discard_ && text.startsWith("Save changes")) return QMessageBox::Discard;
        // qFail records the failure but doesn't leave the lambda, so an answer must still be
        // returned to the window.
        QTest::qFail(qPrintable("an unexpected box: " + text), __FILE__, __LINE__);
        return QMessageBox::Cancel;
      });
}

void MainWindowHistoryTest::cleanup() {
  DropMainWindow();
  // One test object serves all the tests. Left set, the flag would let a later test's
  // unsaved-changes question pass unnoticed.
  discard_ = false;
}

void MainWindowHistoryTest::theMenusHoldTheFormsActionsOnce() {
  // Collects the object names by menu title, in menu order, with "-" for a separator. A title that
  // doesn't exist yields an empty list, so the comparison fails instead of crashing.
  std::map<QString, QStringList> menus;
  for (QAction* menu : window_->menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      menus[menu->text()].append(item->isSeparator() ? "-" : item->objectName());
    }
  }
  QCOMPARE(menus["&Edit"],
           (QStringList{"UndoAction", "RedoAction", "-", "CutAction", "CopyAction", "PasteAction",
                        "SelectAllAction", "-", "CopyStatblockAction", "CopyCardImageAction",
                        "CopyDesignCodeAction", "PasteDesignCodeAction"}));
  QCOMPARE(menus["&Design"],
           (QStringList{"DesignAction", "RandomizeAction", "-", "DesignAsYouGoAction",
                        "PinStatblockAction", "-", "ExploreAction", "FindAction"}));
  // Compares pointers: the menu has to hold the form's own action, not a second one with the same
  // name, or the two could differ in their enabled state.
  QCOMPARE(Action("UndoAction"), Form().UndoAction());
  QCOMPARE(Action("UndoAction")->shortcut(), QKeySequence("Ctrl+Z"));
  QCOMPARE(Action("RedoAction")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
  QVERIFY(Action("DesignAsYouGoAction")->isCheckable());
  QVERIFY(Action("PinStatblockAction")->isCheckable());
  // No key is the shortcut of two actions.
  std::map<QKeySequence, QString> owners;
  // When two enabled actions share a key, Qt reports it as ambiguous and triggers neither, so
  // every action under the window is checked.
  for (QAction* action : window_->findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts()) {
      // emplace leaves an entry that is already there untouched and returns it with false. The
      // message can therefore name both the earlier owner and the action that clashes with it.
      const auto [owner, first] = owners.emplace(key, action->objectName());
      QVERIFY2(first,
               qPrintable(key.toString() + ": " + owner->second + ", " + action->objectName()));
    }
  }
}

void MainWindowHistoryTest::undoAndRedoAreEnabledByTheHistory() {
  QAction* undo = Action("UndoAction");
  QAction* redo = Action("RedoAction");
  QVERIFY(!undo->isEnabled() && !redo->isEnabled());
  // One step is taken, undone and redone, with both actions checked after each move. At the ends
  // of the history just one of them may be enabled.
  Model().SetFlag(BipodBox, true);
  QVERIFY(undo->isEnabled() && !redo->isEnabled());
  undo->trigger();
  QVERIFY(!undo->isEnabled() && redo->isEnabled());
  QVERIFY(!Model().Inputs().BipodBox);
  redo->trigger();
  QVERIFY(undo->isEnabled() && !redo->isEnabled());
  QVERIFY(Model().Inputs().BipodBox);
}

void MainWindowHistoryTest::undoKeysReachTheHistoryFromEveryControl_data() {
  // The line edit and the memo have an undo of their own in Qt that would take Ctrl+Z first; the
  // check box has none.
  QTest::addColumn<QString>("focus");
  QTest::newRow("a line edit") << "DamEdit";
  QTest::newRow("the memo") << "StatblockMemo";
  QTest::newRow("a check box") << "GatlingBox";
}

void MainWindowHistoryTest::undoKeysReachTheHistoryFromEveryControl() {
  QFETCH(QString, focus);
  QVERIFY(window_->OpenFile(Rifle()));
  auto* damage = Form().findChild<QLineEdit*>("DamEdit");
  Focus(damage);
  // Selecting all makes the typed 7 replace the file's damage. Tab then leaves the edit, after
  // which the model must hold the new text.
  damage->selectAll();
  QTest::keyClicks(damage, "7");
  QTest::keyClick(damage, Qt::Key_Tab);
  QCOMPARE(Model().Inputs().DamEdit, "7");
  // A second step, on top of the typed damage. The two undos below have to take them back in
  // reverse order: first the flag, then the damage.
  Model().SetFlag(GravCompBox, true);
  const QStringList changed = ShownStates(Form());
  QWidget* widget = Form().findChild<QWidget*>(focus);
  Focus(widget);
  // Gives the memo's own undo something to take back, so that a key caught by the memo would show
  // as a changed text.
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) QTest::keyClicks(memo, "note");
  const QString memo = Form().MemoText();

  // The keys go to the focused widget, not to the window, because the question is whether that
  // widget lets them through.
  QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!Model().Inputs().GravCompBox);
  QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
  // The expected damage is read from the file itself, so the test holds whatever value the golden
  // design has.
  QCOMPARE(damage->text(),
           ToQString(ReadDesignFile(ReadAll(Rifle()).toStdString()).inputs.DamEdit));
  QCOMPARE(Form().MemoText(), memo);  // the memo's own undo stays unused
  // Two undos reach the file as opened, so typing 7 and leaving the edit counted as one step.
  QVERIFY(!window_->isWindowModified());
  QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(ShownStates(Form()), changed);
  QCOMPARE(QApplication::focusWidget(), widget);
}

void MainWindowHistoryTest::theMarkerFollowsTheSavedState() {
  // Works on a copy in the temporary folder, since Save below writes to the file that is open.
  const QString path = dir_->filePath("rifle.design");
  QFile::copy(Rifle(), path);
  QVERIFY(window_->OpenFile(path));
  QVERIFY(!window_->isWindowModified());
  Model().SetText(NameEdit, "Changed");
  QVERIFY(window_->isWindowModified());
  Action("UndoAction")->trigger();  // back to the file as opened
  QVERIFY(!window_->isWindowModified());
  Action("RedoAction")->trigger();
  QVERIFY(window_->isWindowModified());
  // Saving moves the clean point to "Changed". From here the undo that led to an unmodified window
  // before leads to a modified one, and redo leads back to the clean state.
  QVERIFY(window_->Save());
  QVERIFY(!window_->isWindowModified());
  QVERIFY(Model().CanUndo());  // saving keeps the history
  Action("UndoAction")->trigger();
  QVERIFY(window_->isWindowModified());
  QCOMPARE(Model().Inputs().NameEdit, "Glare Rifle");
  Action("RedoAction")->trigger();
  QVERIFY(!window_->isWindowModified());
  // Toggles the flag instead of setting it, so that this is a real change whichever value the
  // rifle has.
  Model().SetFlag(BipodBox, !Model().Inputs().BipodBox);
  QVERIFY(window_->isWindowModified());
}

void MainWindowHistoryTest::openAndNewAreOneStepEach_data() {
  QTest::addColumn<bool>("open");
  QTest::newRow("Open") << true;
  QTest::newRow("New") << false;
}

void MainWindowHistoryTest::openAndNewAreOneStepEach() {
  QFETCH(bool, open);
  Model().Randomize(7);
  // With the HUD link off, controls that depend on it, such as DataChip, are disabled. The undo
  // then has to bring back disabled controls as well as values.
  Model().SetFlag(HUDLinkBox, false);
  const QStringList before = ShownStates(Form());
  // The state is kept twice, as the form shows it and as the model holds it, so an undo that
  // restores one without the other is caught.
  const QStringList beforeHeld = HeldStates(Model());
  discard_ = true;
  if (open) {
    QVERIFY(window_->OpenFile(Rifle()));
  } else {
    window_->NewDesign();
  }
  const QStringList after = ShownStates(Form());
  // Without a visible difference the comparisons after undo and redo would prove nothing.
  QVERIFY(after != before);
  QVERIFY(!window_->isWindowModified());
  // A single undo has to restore the whole former design. If Open or New set the controls in
  // separate steps, this would stop halfway.
  Action("UndoAction")->trigger();
  QCOMPARE(ShownStates(Form()), before);
  QCOMPARE(HeldStates(Model()), beforeHeld);
  QVERIFY(window_->isWindowModified());  // against the design opened, or the new one
  Action("RedoAction")->trigger();
  QCOMPARE(ShownStates(Form()), after);
  QVERIFY(!window_->isWindowModified());
}

void MainWindowHistoryTest::undoingOpenOrNewNeverSavesOverAnotherFile_data() {
  QTest::addColumn<bool>("open");
  QTest::newRow("Open over an untitled design") << true;
  QTest::newRow("New over an opened file") << false;
}

// Typed into a design, replaced by Open or New with Discard, undone from the
// keyboard: the form is that design again in its own document, and Ctrl+S
// saves it there, never in the file opened.
void MainWindowHistoryTest::undoingOpenOrNewNeverSavesOverAnotherFile() {
  QFETCH(bool, open);
  const QString sample = dir_->filePath("sample.design");
  QVERIFY(QFile::copy(Rifle(), sample));
  const QByteArray original = ReadAll(sample);
  // In the New row the typed design belongs to the sample file; in the Open row it stays untitled.
  if (!open) QVERIFY(window_->OpenFile(sample));
  auto* name = Form().findChild<QLineEdit*>("NameEdit");
  Focus(name);
  name->selectAll();
  QTest::keyClicks(name, "Zap Pistol");
  QTest::keyClick(name, Qt::Key_Tab);
  discard_ = true;
  if (open) {
    // Takes the route that asks about unsaved changes first, which OpenFile doesn't do; discard_
    // answers the question.
    window_->OpenAfterAsking(sample);
  } else {
    window_->NewDesign();
  }
  // The title of the document typed into, then that of the document which took its place. In the
  // Open row these are "Untitled" and "sample.design", in the New row the reverse.
  const QString replaced = open ? "Untitled" : "sample.design";
  const QString started = open ? "sample.design" : "Untitled";
  // windowTitle() returns the text with Qt's [*] placeholder still in it, so this compares the
  // name alone; the marker is checked through isWindowModified().
  QCOMPARE(window_->windowTitle(), started + "[*] — Ferrovane");

  QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Model().Inputs().NameEdit, "Zap Pistol");
  QCOMPARE(window_->windowTitle(), replaced + "[*] — Ferrovane");
  QVERIFY(window_->isWindowModified());
  // Emptied so that a filter found afterwards can only come from a dialog raised by this Ctrl+S.
  offeredFilters_.clear();
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  if (open) {
    QVERIFY2(!offeredFilters_.isEmpty(), "an untitled design asks for a name");
    QVERIFY(window_->isWindowModified());  // the name was not given
    QCOMPARE(ReadAll(sample), original);
  } else {
    QVERIFY(!window_->isWindowModified());
    const DesignFile saved = ReadDesignFile(ReadAll(sample).toStdString());
    QCOMPARE(saved.inputs.NameEdit, "Zap Pistol");
  }

  // Redo must switch the document along with the values: the title, the path and the clean state
  // all go back to those of the design that Open or New started.
  QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(window_->windowTitle(), started + "[*] — Ferrovane");
  QVERIFY(!window_->isWindowModified());
  QCOMPARE(window_->FilePath(), open ? QFileInfo(sample).absoluteFilePath() : QString());
}

void MainWindowHistoryTest::randomizeThenCtrlZRestoresEveryValueAndEnabledState() {
  QVERIFY(window_->OpenFile(Rifle()));
  // Moves the form away from the file as opened, so undo has to return to the state just before
  // Randomize, not merely to the file.
  Model().SetChoice(QualityAccurate, 3);
  auto* name = Form().findChild<QLineEdit*>("NameEdit");
  Focus(name);
  // Fixed seeds make a failure repeatable. Each round ends with an undo, so every seed starts from
  // the same design.
  for (std::uint64_t seed : {3u, 11u, 29u, 101u}) {
    const QStringList before = ShownStates(Form());
    const QStringList beforeHeld = HeldStates(Model());
    // Makes sure that the list has an entry for each control; one left out would escape all the
    // comparisons below.
    QCOMPARE(before.size(), qsizetype{kControlCount} + 1);
    Model().Randomize(seed);
    QVERIFY(ShownStates(Form()) != before);
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ShownStates(Form()), before);
    QCOMPARE(HeldStates(Model()), beforeHeld);
    QTest::keyClick(name, Qt::Key_R, Qt::ControlModifier);  // the menu's Randomize
    QVERIFY(ShownStates(Form()) != before);
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ShownStates(Form()), before);
  }
}

void MainWindowHistoryTest::designAsYouGoShowsTheOpenedAndTheNewDesign() {
  // Switched on before the file is opened, so the memo is filled without any press of the Design
  // button.
  Action("DesignAsYouGoAction")->setChecked(true);
  QVERIFY(window_->OpenFile(Rifle()));
  QCOMPARE(Form().MemoText(), StatblockOf(Model().Inputs()));
  QVERIFY(Form().MemoText().startsWith("Glare Rifle"));
  QVERIFY(Action("ExportAction")->isEnabled());
  QTest::keyClick(window_.get(), Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(Form().MemoText(), StatblockOf(Model().Inputs()));
  QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Form().MemoText().startsWith("Glare Rifle"));
  discard_ = true;
  window_->NewDesign();
  QCOMPARE(Form().MemoText(), StatblockOf(DesignInputs{}));
  // The start form stops at the damage: its message shows under the memo.
  auto* message = Form().findChild<QLabel*>("DesignMessageLabel");
  QVERIFY(message->isVisible());
  // The label shows the error of the run with a full stop added, and the run is repeated here to
  // get the expected wording.
  QCOMPARE(message->text(), ToQString(*RunDesign(DesignInputs{}).error) + '.');

  // With the mode off, Open must leave the memo empty and Export disabled, since nothing has been
  // designed for this file.
  Action("DesignAsYouGoAction")->setChecked(false);
  QVERIFY(window_->OpenFile(Rifle()));
  QCOMPARE(Form().MemoText(), QString());
  QVERIFY(!Action("ExportAction")->isEnabled());
}

void MainWindowHistoryTest::exportOffersBothSideBySideWhilePinned() {
  const QString sideBySide = "Markdown: both, side by side (*.md)";
  QVERIFY(window_->OpenFile(Rifle()));
  Form().DesignButtonClick();
  // Taken before any change, so that it equals the design in the memo when the Pin action is
  // triggered.
  const Statblock pinned = RunDesign(Model().Inputs());
  chosenFile_ = dir_->filePath("alone.md");
  Action("ExportAction")->trigger();
  QVERIFY(!offeredFilters_.contains(sideBySide));

  Action("PinStatblockAction")->trigger();
  // Makes the current design differ from the pinned one; the memo marks the differences as extra
  // selections, which are checked below.
  Model().SetFlag(BipodBox, !Model().Inputs().BipodBox);
  Form().DesignButtonClick();
  // A change since the Design: the export designs the form as it stands.
  Model().SetText(NameEdit, "Later");
  const Statblock current = RunDesign(Model().Inputs());
  QVERIFY(!Form().findChild<QPlainTextEdit*>("StatblockMemo")->extraSelections().isEmpty());
  for (const QString typed : {"both", "both.md", "both.MD"}) {
    chosenFile_ = dir_->filePath(typed);
    chosenFilter_ = sideBySide;
    Action("ExportAction")->trigger();
    QVERIFY(offeredFilters_.contains(sideBySide));
    // A name without a suffix gets ".md", so "both" is written to "both.md". A typed suffix stays
    // as it is, in capitals too: "both.MD" is not extended.
    const QString written = typed.contains('.') ? chosenFile_ : chosenFile_ + ".md";
    QCOMPARE(ReadAll(written), QByteArray::fromStdString(SideBySideMarkdown(pinned, current)));
  }
  // The suffix of another type typed takes that type; Copy gives the run's text.
  chosenFile_ = dir_->filePath("current.txt");
  // The side-by-side filter is still the chosen one here, so this shows that the typed ".txt" wins
  // over the filter.
  Action("ExportAction")->trigger();
  QCOMPARE(ReadAll(chosenFile_), QByteArray::fromStdString(StatblockText(current)));
  Action("CopyStatblockAction")->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(current.lines.Text()));
  // A second trigger removes the pin, after which the side-by-side type must no longer be offered.
  Action("PinStatblockAction")->trigger();
  chosenFilter_.clear();
  Action("ExportAction")->trigger();
  QVERIFY(!offeredFilters_.contains(sideBySide));
}

}  // namespace ferrovane

// Supplies main() with a QApplication, which widgets need. The class is declared in a source file,
// so its moc output has to be included below it.
QTEST_MAIN(ferrovane::MainWindowHistoryTest)
#include "main_window_history_test.moc"
