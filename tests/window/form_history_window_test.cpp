// The window on the form's history and its design as you go, on the
// offscreen platform: Undo and Redo from the keyboard wherever the focus is,
// runs after every change with a stop's message under the memo, and the
// lines marked against a pinned statblock.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QtTest>
#include <memory>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

using enum ControlId;

}  // namespace

// Each test gets a fresh form, sends real key events to its edits, and compares the widgets with
// the model or with a separate RunDesign. How typing is grouped into steps matters throughout:
// keys typed in one edit make one step, which leaving the edit closes.
class FormHistoryWindowTest : public DesignWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init();
  void cleanup() { DropForm(); }

  void randomizeThenCtrlZRestoresEveryValueAndEnabledState();
  void ctrlZInAnEditUndoesTheFormNotTheEdit();
  void designAsYouGoShowsAStopUnderTheMemo();
  void designAsYouGoKeepsTheScrollPlace();
  void aPinnedStatblockMarksTheLinesADamageChangeChanges();

 private:
  QLineEdit* Edit(ControlId id) const {
    // The widget's object name must equal the control's name in its Spec; otherwise this gives
    // null and the callers crash.
    return form_->findChild<QLineEdit*>(ToQString(Spec(id).name()));
  }
  QPlainTextEdit* Memo() const { return form_->findChild<QPlainTextEdit*>("StatblockMemo"); }
  QLabel* Message() const { return form_->findChild<QLabel*>("DesignMessageLabel"); }
  // A laser rifle whose statblock runs to the end once it has a damage.
  void OpenRifle() const {
    form_->Model().Open(
        ReadDesignFile("BeamTypeBox=0\nConfigurationBox=4\nFocalArrayBox=3\nBipodBox=1\n"));
  }
  // Selecting everything first makes the keys replace the old text instead of adding to it. The
  // focus stays in the edit, so the typing step is still open on return.
  void TypeInto(ControlId id, const QString& text) const {
    QLineEdit* edit = Edit(id);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Typing, then leaving the edit: the typing is one step.
  void Enter(ControlId id, const QString& text) const {
    TypeInto(id, text);
    QTest::keyClick(Edit(id), Qt::Key_Tab);
  }
};

void FormHistoryWindowTest::init() {
  BuildForm();
  // Focus goes only to widgets of the active window, and both typing and leaving an edit depend on
  // it.
  form_->activateWindow();
}

void FormHistoryWindowTest::randomizeThenCtrlZRestoresEveryValueAndEnabledState() {
  DesignForm& model = form_->Model();
  model.SetFlag(HUDLinkBox, false);
  model.SetChoice(QualityAccurate, 3);
  // The name is left with its typing step open. Randomize must start a step of its own, or the
  // undo below would take "Before" away as well.
  TypeInto(NameEdit, "Before");
  const QStringList widgetsBefore = ShownStates(*form_);
  const QStringList modelBefore = HeldStates(model);
  const std::string labelBefore = model.MaxRoFLabel();
  // Fixed seeds keep a failure repeatable. Each round goes undo, redo, undo, so the next seed
  // starts from the same state.
  for (std::uint64_t seed : {3u, 11u, 29u}) {
    model.Randomize(seed);
    // Without a visible change here, the comparison after undo would prove nothing.
    QVERIFY(ShownStates(*form_) != widgetsBefore);
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ShownStates(*form_), widgetsBefore);
    QCOMPARE(HeldStates(model), modelBefore);
    QCOMPARE(model.MaxRoFLabel(), labelBefore);
    QCOMPARE(form_->findChild<QLabel*>("MaxRoFLabel")->text(), ToQString(labelBefore));
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(ShownStates(*form_) != widgetsBefore);
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
  }
}

// Two steps are made: the bipod, then "4.5", whose three keys count as one. The first Ctrl+Z
// empties the edit and keeps the bipod, the second clears the bipod, and the third finds nothing
// to undo. Two redos bring back the bipod and then "4.5".
void FormHistoryWindowTest::ctrlZInAnEditUndoesTheFormNotTheEdit() {
  form_->Model().SetFlag(BipodBox, true);
  TypeInto(DamEdit, "4.5");
  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Edit(DamEdit)->text(), QString());
  QVERIFY(form_->Model().Inputs().BipodBox);
  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!form_->Model().Inputs().BipodBox);
  QVERIFY(!form_->Model().CanUndo());
  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Edit(DamEdit)->text(), QString());  // the edit's own undo stays unused
  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(Edit(DamEdit)->text(), QString("4.5"));
}

void FormHistoryWindowTest::designAsYouGoShowsAStopUnderTheMemo() {
  OpenRifle();
  form_->DesignAsYouGoAction()->setChecked(true);
  // Leaving the edit closes the step holding "3", so "abc" becomes a separate one and a single
  // undo later returns to "3".
  Enter(DamEdit, "3");
  QVERIFY(Message()->isHidden());
  const QString complete = Memo()->toPlainText();
  QVERIFY(Memo()->blockCount() > 10);

  TypeInto(DamEdit, "abc");
  // A stop while designing as you go must not raise an error; the label alone tells of it. The
  // Design button below reports the same stop through errors_.
  QVERIFY(errors_.isEmpty());
  QVERIFY(Message()->isVisible());
  const Statblock stopped = RunDesign(form_->Model().Inputs());
  QVERIFY(stopped.error);
  QCOMPARE(Message()->text(), ToQString(*stopped.error) + '.');
  // One block for each line of the stopped run: the newline ending the text must not add an empty
  // block.
  QCOMPARE(Memo()->blockCount(), static_cast<int>(stopped.lines.size()));
  QCOMPARE(Memo()->toPlainText(), ToQString(stopped.lines.Text()).chopped(1));
  QVERIFY(Memo()->geometry().bottom() < Message()->geometry().top());

  QTest::mouseClick(form_->findChild<QPushButton*>("DesignButton"), Qt::LeftButton);
  QCOMPARE(errors_, QStringList{ToQString(*stopped.error) + '.'});

  QTest::keyClick(Edit(DamEdit), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Edit(DamEdit)->text(), QString("3"));
  QVERIFY(Message()->isHidden());
  QCOMPARE(Memo()->toPlainText(), complete);
}

void FormHistoryWindowTest::designAsYouGoKeepsTheScrollPlace() {
  OpenRifle();
  // These options lengthen the statblock until the memo has to scroll. They are set before design
  // as you go is switched on, so they do not each cause a run.
  for (ControlId id : {IronSightsBox, SDATBox, DTagBox, IFFBox, GravCompBox, SmartgripBox,
                       FoldingStockBox, DisguisedBox, RuggedBox, CTSBox, FieldJacketedBox,
                       MultispectralLaserSightBox, TransponderRingBox, DiagnosticComputerBox}) {
    form_->Model().SetFlag(id, true);
  }
  form_->DesignAsYouGoAction()->setChecked(true);
  Enter(DamEdit, "3");
  QScrollBar* bar = Memo()->verticalScrollBar();
  // With nothing to scroll, value and maximum would both be 0 and the last check would pass for
  // nothing.
  QVERIFY(bar->maximum() > 0);
  bar->setValue(bar->maximum());
  // Each of the seven letters runs the design and renews the memo. Setting a plain text edit's
  // text anew puts the view at the top, so the place has to be kept on purpose.
  TypeInto(NameEdit, "Longbow");
  QCOMPARE(bar->value(), bar->maximum());
}

void FormHistoryWindowTest::aPinnedStatblockMarksTheLinesADamageChangeChanges() {
  OpenRifle();
  TypeInto(DamEdit, "3");
  // Checking the action runs the design at once, so the next line already reads a full memo to
  // pin.
  form_->DesignAsYouGoAction()->setChecked(true);
  const QStringList pinned = Memo()->toPlainText().split('\n');
  form_->PinAction()->setChecked(true);
  // The pinned statblock is the one on show, so no line differs yet.
  QVERIFY(Memo()->extraSelections().isEmpty());
  TypeInto(DamEdit, "4");
  const QStringList current = Memo()->toPlainText().split('\n');
  // Lines are compared by index, which works only while the change from 3 to 4 adds or removes
  // none.
  QCOMPARE(current.size(), pinned.size());
  QList<int> changed;
  for (int i = 0; i < current.size(); ++i) {
    if (current[i] != pinned[i]) changed.append(i);
  }
  QVERIFY(!changed.isEmpty());
  QList<int> marked;
  for (const QTextEdit::ExtraSelection& mark : Memo()->extraSelections()) {
    // A mark must cover its whole line, not just the characters that changed.
    QCOMPARE(mark.cursor.selectedText(), mark.cursor.block().text());
    // A ground of its own: the memo draws the colours of a mark, never its font.
    QCOMPARE(mark.format.background().style(), Qt::SolidPattern);
    // A mark in the memo's own base colour could not be seen.
    QVERIFY(mark.format.background().color() != Memo()->palette().color(QPalette::Base));
    marked.append(mark.cursor.blockNumber());
  }
  // The lists are compared in order, so the marks must run from top to bottom, one for each
  // changed line and none for the others.
  QCOMPARE(marked, changed);
  QCOMPARE(Memo()->toPlainText(), current.join(u'\n'));  // the marks are not in the text
  QVERIFY(form_->findChild<QLabel*>("PinSummaryLabel")->isVisible());
  form_->PinAction()->setChecked(false);
  QVERIFY(Memo()->extraSelections().isEmpty());
  QVERIFY(form_->findChild<QLabel*>("PinSummaryLabel")->isHidden());
}

}  // namespace ferrovane

// Supplies main() with an application object, which the widgets need before any form is built.
QTEST_MAIN(ferrovane::FormHistoryWindowTest)
#include "form_history_window_test.moc"
