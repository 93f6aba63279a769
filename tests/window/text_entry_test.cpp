// Text entering the main window's edits, whatever it comes from: a line
// break pasted, dropped or read becomes a blank, so that a saved file opens
// again as the same controls; an edit and the form hold the same longest
// text; a design file dropped on an edit or the memo opens it instead of
// pasting its address.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>

#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"
#include "window/native_path.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Drags `data` onto the middle of `target` and drops it there.
void Drop(QWidget* target, QMimeData& data) {
  // Enter, move and drop go out in the order of a real drag. sendEvent delivers each at once, so
  // the target has handled all three when Drop returns; the caller keeps `data`.
  const QPointF at = QRectF(target->rect()).center();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &drop);
}

}  // namespace

// Each test drives a window of its own through the clipboard, drop events, the form's model or a
// file, then compares the edit with the model, since the two must hold the same text.
class TextEntryTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void aPastedNameWithLineBreaksIsSavedAndOpensAsOneLine();
  void droppedTextWithLineBreaksIsOneLine();
  void theEditAndTheFormHoldTheSameLongestText();
  void aFileWithTheLongestNameDesignsWhole();
  void aDesignFileDroppedOnAnEditOrTheMemoOpensIt_data();
  void aDesignFileDroppedOnAnEditOrTheMemoOpensIt();

 private:
  // Finds by object name; a name the form lacks gives null, and the tests use the result
  // unchecked.
  QLineEdit* Edit(const char* name) const { return window_->Form().findChild<QLineEdit*>(name); }
  // A reference into the window's form, so it is good only until cleanup() drops the window.
  DesignForm& Model() const { return window_->Form().Model(); }
};

// A default QSettings takes its file from these two names, so the test shares none with a program
// of another name.
void TextEntryTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("text_entry_test");
}

void TextEntryTest::init() {
  BuildMainWindow();
  // The question about unsaved changes gets Discard, so a design dropped over unsaved text goes on
  // to open.
  answer_ = QMessageBox::Discard;
}

void TextEntryTest::cleanup() {
  DropMainWindow();
}

// The pasted text carries a line that reads like another control's. Were its line break kept in
// the saved name, opening the file could set DamEdit to 99, so DamEdit starts at 3 and is checked
// before and after.
void TextEntryTest::aPastedNameWithLineBreaksIsSavedAndOpensAsOneLine() {
  Model().SetText(DamEdit, "3");
  QLineEdit* name = Edit("NameEdit");
  name->setFocus();
  QGuiApplication::clipboard()->setText("Line one\nDamEdit=99\r\n# line three\n");
  QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
  // Three breaks give three blanks: "\r\n" counts as one break, and the one at the end leaves a
  // trailing blank.
  const QString line = "Line one DamEdit=99 # line three ";
  QCOMPARE(name->text(), line);
  QCOMPARE(ToQString(Model().Inputs().NameEdit), line);
  QCOMPARE(Model().Inputs().DamEdit, "3");

  chosenFile_ = Path("pasted.design");
  QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
  // One line break for each control and one more. The name's three breaks, written out as they
  // were, would make it 4 + kControlCount.
  QCOMPARE(ReadAll(chosenFile_).count('\n'), 1 + qsizetype{kControlCount});
  QVERIFY(window_->OpenFile(chosenFile_));
  QCOMPARE(name->text(), line);
  QCOMPARE(Model().Inputs().DamEdit, "3");
  // The command line program reads the same file and must see the same name. Its trailing blank
  // stays, so two blanks stand before "(TL10)".
  QProcess cli;
  cli.start(FERROVANE_CLI, {"design", chosenFile_});
  QVERIFY(cli.waitForFinished());
  QVERIFY(cli.readAllStandardOutput().startsWith((line + " (TL10)\n").toUtf8()));
}

// "\r\n" and a lone "\r" give one blank each; the "\n" and "\r\n" at the end are two breaks, hence
// the two blanks after "Mk".
void TextEntryTest::droppedTextWithLineBreaksIsOneLine() {
  QLineEdit* name = Edit("NameEdit");
  QMimeData data;
  data.setText("Zap\r\nPistol\rMk\n\r\n");
  Drop(name, data);
  QCOMPARE(name->text(), "Zap Pistol Mk  ");
  QCOMPARE(Model().Inputs().NameEdit, "Zap Pistol Mk  ");
}

// The longest text fits both; a longer one is cut to it in both, before a
// character that would not fit whole.
void TextEntryTest::theEditAndTheFormHoldTheSameLongestText() {
  const auto longest = static_cast<qsizetype>(kMaxTextLength);
  QLineEdit* name = Edit("NameEdit");
  struct Case {
    const char* what;
    std::string text;
    // The length expected in the edit, in UTF-16 units as QString counts them.
    qsizetype held;
  };
  // The last case is one unit over: kMaxTextLength - 1 letters and a character of two units. A cut
  // at the limit would leave half of that character, so it goes whole and the text ends one unit
  // short of the longest.
  const Case cases[] = {{"the longest", std::string(kMaxTextLength, 'n'), longest},
                        {"longer", std::string(kMaxTextLength + 100, 'n'), longest},
                        {"a last character of two units",
                         std::string(kMaxTextLength - 1, 'n') + "\U0001F600", longest - 1}};
  for (const Case& c : cases) {
    Model().SetText(NameEdit, c.text);
    QCOMPARE(ToQString(Model().Inputs().NameEdit), name->text());
    QVERIFY2(name->text().size() == c.held, c.what);
  }
  // Emptied first, so that what the edit holds afterwards comes from the paste alone: longest + 5
  // letters go in and longest stay.
  Model().SetText(NameEdit, "");
  name->setFocus();
  QGuiApplication::clipboard()->setText(QString(longest + 5, u'p'));
  QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(name->text().size(), longest);
  QCOMPARE(ToQString(Model().Inputs().NameEdit), name->text());
}

// A name of just the longest length passes whole through opening, designing and copying, with
// nothing cut from it on the way to the memo or the clipboard.
void TextEntryTest::aFileWithTheLongestNameDesignsWhole() {
  const QByteArray name(static_cast<qsizetype>(kMaxTextLength), 'n');
  WriteAll(Path("long.design"), "NameEdit=" + name + "\nDamEdit=3\n");
  QVERIFY(window_->OpenFile(Path("long.design")));
  window_->Form().DesignButtonClick();
  QVERIFY(window_->Form().MemoText().startsWith(name + " (TL10)\nDamage: 3d"));
  window_->findChild<QAction*>("CopyStatblockAction")->trigger();
  QVERIFY(QGuiApplication::clipboard()->text().startsWith(name + " (TL10)\n"));

  // One letter over the limit. Where SetText cuts such a text, OpenFile refuses the file. The name
  // stands on the second line so that the message has to tell which line is at fault.
  WriteAll(Path("longer.design"), "DamEdit=3\nNameEdit=" + name + "n\n");
  QVERIFY(!window_->OpenFile(Path("longer.design")));
  QCOMPARE(boxes_.size(), 1);
  QVERIFY2(boxes_[0].text.contains("line 2"), qPrintable(boxes_[0].text));
}

void TextEntryTest::aDesignFileDroppedOnAnEditOrTheMemoOpensIt_data() {
  QTest::addColumn<QString>("target");
  // Bytes rather than a QString, which could not carry the \xff of the last row.
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("the name") << "NameEdit" << QByteArray("dropped.design");
  QTest::newRow("the damage") << "DamEdit" << QByteArray("dropped.design");
  QTest::newRow("the memo") << "StatblockMemo" << QByteArray("dropped.design");
  QTest::newRow("a name that is not UTF-8") << "NameEdit" << QByteArray("a\xff.design");
}

// A file manager's drag: the file's address, also as text.
void TextEntryTest::aDesignFileDroppedOnAnEditOrTheMemoOpensIt() {
  QFETCH(QString, target);
  QFETCH(QByteArray, name);
  // Built from bytes throughout, so that \xff reaches the file system unchanged.
  const std::string file = NativePath(dir_->path()) + '/' + name.toStdString();
  // Beside it, the file a QString would make of a name that is not UTF-8.
  WriteAll(Path(QString::fromUtf8(name)), "NameEdit=Other\n");
  // Written after the other file on purpose: for a name in UTF-8 both paths are the same, and this
  // content has to be the one that stays. The temporary stream closes at the end of the statement,
  // so the file is complete before the drop.
  std::ofstream(file) << "NameEdit=Dropped\nDamEdit=4\n";
  // Makes the window modified, so that opening the dropped file has to ask first.
  Model().SetText(NameEdit, "Unsaved");
  QWidget* widget = window_->Form().findChild<QWidget*>(target);
  // A QPlainTextEdit is a scroll area, and drops on its text arrive at the viewport.
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) widget = memo->viewport();
  // Each byte is encoded by itself, \xff as %FF, with the slashes kept. A path passed through a
  // QString would name the other file instead.
  const QUrl address =
      QUrl::fromEncoded("file://" + QByteArray::fromStdString(file).toPercentEncoding("/"));
  QMimeData data;
  data.setUrls({address});
  data.setText(address.toString());
  Drop(widget, data);
  // Waits, as the file need not be open yet when the drop event returns.
  QTRY_COMPARE(window_->File(), file);
  QCOMPARE(boxes_.size(), 1);  // the unsaved changes
  QVERIFY(boxes_[0].text.startsWith("Save changes"));
  QCOMPARE(Edit("NameEdit")->text(), "Dropped");
  QCOMPARE(Edit("DamEdit")->text(), "4");
  // An address pasted into the memo would show here.
  QVERIFY(window_->Form().MemoText().isEmpty());
  QVERIFY(!window_->isWindowModified());
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::TextEntryTest)
#include "text_entry_test.moc"
