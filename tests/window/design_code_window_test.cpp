// Design codes in the window: Copy Design Code and Paste Design Code by
// their keys, a code dropped on the window, and what a clipboard without a
// code or a bad code does.

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QtTest>

#include "design/run_design.h"
#include "formats/design_code.h"
#include "tests/window/window_test_fixture.h"

namespace ferrovane {

namespace {

// The name takes the place of %1: "laser_pistol" reads laser_pistol.design in the golden folder.
// Only the inputs of what was read are kept.
DesignInputs Golden(const char* name) {
  const QString path = QStringLiteral(FERROVANE_GOLDEN_DIR "/%1.design").arg(name);
  return ReadDesignFile(ReadAll(path).toStdString()).inputs;
}

// The expected code comes from DesignCode itself, so these tests check what the window does with a
// code, not how a code is written.
QString CodeOf(const DesignInputs& inputs) {
  return ToQString(DesignCode(inputs));
}

}  // namespace

// Each test and data row gets a new window, but the clipboard belongs to the whole process and
// outlives it: a test that pastes sets the text itself first. Where a question may come up,
// answer_ is set before the key or drop that raises it.
class DesignCodeWindowTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { BuildMainWindow(); }
  void cleanup() { DropMainWindow(); }

  void copyDesignCodeGivesTheCodeOfTheSavedFile();
  void pasteDesignCodeOpensItAsANewUnsavedDesign();
  void aCodeAsAChatMarksItOpens_data();
  void aCodeAsAChatMarksItOpens();
  void aClipboardWithoutACodeSaysSo();
  void pasteOnTheWindowOpensACodeAndInAnEditPastesIt();
  void aBadCodeLeavesTheFormAsItWas();
  void droppingACodeOpensIt_data();
  void droppingACodeOpensIt();

 private:
  void Key(Qt::Key key) {
    QTest::keyClick(window_.get(), key, Qt::ControlModifier | Qt::ShiftModifier);
  }
  QString Status() const { return window_->statusBar()->currentMessage(); }
};

void DesignCodeWindowTest::copyDesignCodeGivesTheCodeOfTheSavedFile() {
  const DesignInputs pistol = Golden("laser_pistol");
  ApplyDesign(pistol, window_->Form().Model());
  ChooseFile(Path("pistol.design"));
  QVERIFY(window_->SaveAs());
  Key(Qt::Key_K);
  // Made from the file read back, not from the form: equal to the code of pistol below, it shows
  // that saving lost nothing the code carries.
  const QString saved = CodeOf(ReadDesignFile(ReadAll(Path("pistol.design")).toStdString()).inputs);
  QCOMPARE(QGuiApplication::clipboard()->text(), saved);
  QCOMPARE(saved, CodeOf(pistol));
  // Only some platforms, such as X11, have a second clipboard for the mouse selection.
  if (QGuiApplication::clipboard()->supportsSelection()) {
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), saved);
  }
  QCOMPARE(Status(), "Design code copied");
}

void DesignCodeWindowTest::pasteDesignCodeOpensItAsANewUnsavedDesign() {
  const DesignInputs ray = Golden("freeze_ray");
  ApplyDesign(Golden("plasma_gun"), window_->Form().Model());
  const DesignInputs before = window_->Form().Model().Inputs();
  // Applying a design counts as a change, which is why the paste below has to ask about Untitled
  // first.
  QVERIFY(window_->isWindowModified());
  // A copy from a chat brings a line end along.
  QGuiApplication::clipboard()->setText("  " + CodeOf(ray) + "\n");
  answer_ = QMessageBox::Discard;
  Key(Qt::Key_V);
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].text, "Save changes to Untitled?");
  QCOMPARE(window_->Form().Model().Inputs(), ray);
  QCOMPARE(window_->FilePath(), QString());
  QVERIFY2(window_->isWindowModified(), "nothing on the disk holds the design yet");
  QCOMPARE(Status(), "Opened a design code");
  // The statblock the CLI gives for the code.
  QTest::keyClick(window_.get(), Qt::Key_D, Qt::ControlModifier);
  // The memo's text lacks the line end that closes the last line of Text(), so one is added.
  QCOMPARE(window_->Form().MemoText() + "\n", ToQString(RunDesign(ray).lines.Text()));
  // One step, as Open.
  QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
  // A single undo brings back the whole plasma gun, not just the last field the paste changed.
  QCOMPARE(window_->Form().Model().Inputs(), before);
}

void DesignCodeWindowTest::aCodeAsAChatMarksItOpens_data() {
  QTest::addColumn<QString>("around");
  // The code replaces %1, so this row puts <code> on the clipboard. The marks around it must be
  // left out when it is read; the bracket row below has several in a row, with spaces and a line
  // end.
  QTest::newRow("kept from a preview") << "<%1>";
  QTest::newRow("ending a sentence") << "%1.";
  QTest::newRow("in brackets, then a comma") << " (%1), \r\n";
  QTest::newRow("quoted and stopped") << "\"%1\"!";
  QTest::newRow("as inline code") << "`%1`";
}

void DesignCodeWindowTest::aCodeAsAChatMarksItOpens() {
  QFETCH(QString, around);
  const DesignInputs ray = Golden("freeze_ray");
  QGuiApplication::clipboard()->setText(around.arg(CodeOf(ray)));
  Key(Qt::Key_V);
  QVERIFY(boxes_.isEmpty());
  QCOMPARE(window_->Form().Model().Inputs(), ray);
  QCOMPARE(Status(), "Opened a design code");
}

void DesignCodeWindowTest::aClipboardWithoutACodeSaysSo() {
  const DesignInputs before = window_->Form().Model().Inputs();
  // Nothing at all, the text of a design file, and something like a code behind another word. The
  // last is taken as no code, not as a bad one, so no error box comes up.
  for (const QString& text :
       {QString(), QStringLiteral("NameEdit=Zap"), QStringLiteral("see ferrovane:1.abc")}) {
    QGuiApplication::clipboard()->setText(text);
    Key(Qt::Key_V);
    QCOMPARE(Status(), "The clipboard holds no design code");
  }
  QVERIFY(boxes_.isEmpty());
  QCOMPARE(window_->Form().Model().Inputs(), before);
}

void DesignCodeWindowTest::pasteOnTheWindowOpensACodeAndInAnEditPastesIt() {
  const DesignInputs ray = Golden("freeze_ray");
  const QString code = CodeOf(ray);
  QGuiApplication::clipboard()->setText(code);
  auto* name = window_->findChild<QLineEdit*>("NameEdit");
  name->setFocus();
  QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(name->text(), code);
  QVERIFY(boxes_.isEmpty());
  // The name typed is a change: Discard answers its question.
  answer_ = QMessageBox::Discard;
  // This control takes no pasted text, so the same Ctrl+V that filled the edit now opens the code.
  auto* beam = window_->findChild<QWidget*>("BeamTypeBox");
  beam->setFocus();
  QTest::keyClick(beam, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(window_->Form().Model().Inputs(), ray);
  QCOMPARE(Status(), "Opened a design code");
}

void DesignCodeWindowTest::aBadCodeLeavesTheFormAsItWas() {
  // Leaves the form with changes, so a code that could be opened would raise the question about
  // saving. The single box below is the error, which shows that no question came.
  ApplyDesign(Golden("plasma_gun"), window_->Form().Model());
  const DesignInputs before = window_->Form().Model().Inputs();
  const QString code = CodeOf(Golden("freeze_ray"));
  // Only the last character is cut off: the start still marks it as a code, so it is reported as
  // truncated and not as missing.
  QGuiApplication::clipboard()->setText(code.left(code.size() - 1));
  Key(Qt::Key_V);
  // Refused before the question: nothing would be opened.
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
  QCOMPARE(boxes_[0].text,
           "Cannot open the design code:\ntruncated: it ends before the design does");
  QCOMPARE(window_->Form().Model().Inputs(), before);
}

void DesignCodeWindowTest::droppingACodeOpensIt_data() {
  QTest::addColumn<bool>("asLink");
  QTest::newRow("as text") << false;
  QTest::newRow("as a link") << true;
}

void DesignCodeWindowTest::droppingACodeOpensIt() {
  QFETCH(bool, asLink);
  const DesignInputs ray = Golden("freeze_ray");
  QMimeData data;
  if (asLink) {
    // A code parses as a URL because it starts with a scheme, as in ferrovane:1.
    data.setUrls({QUrl(CodeOf(ray))});
  } else {
    data.setText(CodeOf(ray));
  }
  answer_ = QMessageBox::Discard;
  // On the window and on an edit, which otherwise takes dropped text.
  for (QWidget* target :
       {static_cast<QWidget*>(window_.get()), window_->Form().findChild<QWidget*>("NameEdit")}) {
    // Clears the design the first round dropped; otherwise the second round's comparison would
    // pass even if its drop did nothing.
    window_->NewDesign();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // In a real drag Qt delivers the drop only where the drag was accepted, so acceptance is
    // checked before the drop is sent by hand.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    QTRY_COMPARE(window_->Form().Model().Inputs(), ray);
  }
  // Text that is no code is not a design.
  QMimeData text;
  text.setText("Zap");
  QDragEnterEvent plain(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &plain);
  QVERIFY(!plain.isAccepted());
}

}  // namespace ferrovane

// Makes the QApplication that the clipboard, the widgets and the events sent here need.
QTEST_MAIN(ferrovane::DesignCodeWindowTest)
#include "design_code_window_test.moc"
