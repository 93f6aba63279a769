// A seeded monkey on the design window: random clicks, key presses, typing
// and pastes from an empty or a full clipboard on random controls and the
// memo, with every error box dismissed as it comes. The window must live
// through it and still answer Design with the statblock of what it shows.
// FERROVANE_MONKEY_SEED and FERROVANE_MONKEY_STEPS change the run.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <array>
#include <functional>
#include <random>

#include "design/run_design.h"
#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"

namespace ferrovane {
namespace {

// Fixed, so that a run with no environment settings starts from the same random state each time.
constexpr std::uint32_t kDefaultSeed = 20261223;
constexpr int kDefaultSteps = 4000;

// What a monkey types: numbers good and bad, letters, blanks and non-ASCII.
constexpr std::array<const char*, 14> kTypings = {"1", "4",     "2.5",    "-3",         "10",
                                                  "0", "1e400", "1e-400", "abc",        " ",
                                                  ".", "e",     "\u00e9", "99999999999"};

// Clipboard texts, the empty text among them.
constexpr std::array<const char*, 6> kClipboardTexts = {"",  "3",  "pasted\nlines", "\u00e9t\u00e9",
                                                        "-", "1,5"};

struct KeyPress {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

constexpr std::array<KeyPress, 20> kKeyPresses = {{
    {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_Z, Qt::ControlModifier},
    {Qt::Key_Y, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
}};

// Set by initTestCase. It stands at namespace scope because a Qt message handler is a plain
// function with no object to hold it.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform's note on every message box says nothing of the window.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Matched on part of the text; every other message goes on to the handler that was installed
  // before.
  if (message.contains(u"does not support propagateSizeHints")) return;
  previousHandler(type, context, message);
}

// Unset, empty, negative, non-numeric or too large values give the fallback: "12" gives 12 and
// "-1" the fallback. "0" is a valid number and is kept.
std::uint32_t EnvNumber(const char* name, std::uint32_t fallback) {
  bool ok = false;
  const uint value = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

// The test slot seeds random_, shows a form and calls randomly picked step methods on it, while a
// timer runs DismissErrorBox. Steps and dismisser draw from the same random_, so one Pick more or
// less in either changes everything the monkey does afterwards under the same seed.
class WindowMonkeyTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void theWindowLivesThroughTheMonkeyAndAnswersDesign();

 private:
  using Step = void (WindowMonkeyTest::*)();

  std::size_t Pick(std::size_t count) {
    // Gives 0 to count - 1. The count must be at least 1, since 0 - 1 wraps round to the largest
    // size_t. The standard leaves the distribution's algorithm open, so a seed may give another
    // run with another standard library.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  QWidget* AnyChild() {
    // Searches the whole tree below the form, hidden widgets included, and anew on each call.
    const QList<QWidget*> children = form_->findChildren<QWidget*>();
    return children[static_cast<qsizetype>(Pick(static_cast<std::size_t>(children.size())))];
  }
  QWidget* AnyTextWidget() {
    QList<QWidget*> targets;
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) targets.append(edit);
    // The memo is one target among the line edits, as likely as each of them: with nine edits it
    // is picked one time in ten.
    targets.append(form_->findChild<QPlainTextEdit*>("StatblockMemo"));
    return targets[static_cast<qsizetype>(Pick(static_cast<std::size_t>(targets.size())))];
  }
  QWidget* Focused() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : form_;
  }

  void ClickSomewhere();
  void PressAKey();
  void Type();
  void PasteEmpty();
  void PasteText();
  void PressAButton();
  void Paste(QWidget* target);
  void DismissErrorBox();

  std::mt19937 random_;
  // Not owned: points to the test's local form while the monkey runs and is null otherwise.
  TForm1* form_ = nullptr;
  int boxesDismissed_ = 0;
};

void WindowMonkeyTest::initTestCase() {
  // Set before any form exists, so that code using the default locale does not vary with the
  // machine's settings.
  QLocale::setDefault(QLocale::c());
  previousHandler = qInstallMessageHandler(DropPlatformNotes);
}

void WindowMonkeyTest::ClickSomewhere() {
  QWidget* target = AnyChild();
  if (!target->isVisible()) return;
  // A width of 100 gives 0 to 99, inside the widget. The max keeps Pick from a count of 0 when a
  // side has no length.
  const QPoint at(static_cast<int>(Pick(static_cast<std::size_t>(std::max(1, target->width())))),
                  static_cast<int>(Pick(static_cast<std::size_t>(std::max(1, target->height())))));
  const Qt::MouseButton button = Pick(4) == 0 ? Qt::MiddleButton : Qt::LeftButton;
  if (Pick(8) == 0) {
    QTest::mouseDClick(target, button, {}, at);
  } else {
    QTest::mouseClick(target, button, {}, at);
  }
}

void WindowMonkeyTest::PressAKey() {
  const KeyPress& press = kKeyPresses[Pick(kKeyPresses.size())];
  QTest::keyClick(Focused(), press.key, press.modifiers);
}

// Each character as the key press of a keyboard that writes it.
void WindowMonkeyTest::Type() {
  // Taken once, so the whole text goes to one widget even if a character moves the focus.
  QWidget* target = Focused();
  for (const QChar c : QString::fromUtf8(kTypings[Pick(kTypings.size())])) {
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void WindowMonkeyTest::Paste(QWidget* target) {
  // The focus stays here afterwards, so later key presses and typing tend to follow the paste.
  target->setFocus();
  if (Pick(2) == 0) {
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
  }
}

// An empty clipboard both ways: none at all, and a source with no text in it,
// as X gives after a login.
void WindowMonkeyTest::PasteEmpty() {
  if (Pick(2) == 0) {
    QGuiApplication::clipboard()->clear();
  } else {
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
  }
  Paste(AnyTextWidget());
}

void WindowMonkeyTest::PasteText() {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(kClipboardTexts[Pick(kClipboardTexts.size())]));
  Paste(AnyTextWidget());
}

void WindowMonkeyTest::PressAButton() {
  const char* name = Pick(2) == 0 ? "DesignButton" : "RandomButton";
  QTest::mouseClick(form_->findChild<QPushButton*>(name), Qt::LeftButton);
}

// Answers the error box the way a user does: the OK button, Return or Escape.
void WindowMonkeyTest::DismissErrorBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // The timer fires whether or not a box is open, so finding none is the usual case.
  if (box == nullptr) return;
  ++boxesDismissed_;
  switch (Pick(3)) {
    case 0:
      box->button(QMessageBox::Ok)->click();
      break;
    case 1:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    default:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
  }
}

void WindowMonkeyTest::theWindowLivesThroughTheMonkeyAndAnswersDesign() {
  const std::uint32_t seed = EnvNumber("FERROVANE_MONKEY_SEED", kDefaultSeed);
  const std::uint32_t steps = EnvNumber("FERROVANE_MONKEY_STEPS", kDefaultSteps);
  qInfo("monkey seed %u, %u steps", seed, steps);
  random_.seed(seed);
  // Declared before the guard and the timer, so it is destroyed after them.
  TForm1 form;  // with the platform's own error box
  form_ = &form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Holds off the fixture's modal watch to the end of the test, the last Design click included.
  const ExpectedModalBoxes errorBoxes;
  QTimer dismisser;
  connect(&dismisser, &QTimer::timeout, this, &WindowMonkeyTest::DismissErrorBox);
  // An interval of 0 fires whenever the event loop has no other events waiting, also in the nested
  // loop of a box that blocks the step that opened it.
  dismisser.start(0);

  // Repeats are weights: of 4000 steps about 1000 are clicks and 333 button presses.
  constexpr std::array<Step, 12> kSteps = {
      &WindowMonkeyTest::ClickSomewhere, &WindowMonkeyTest::ClickSomewhere,
      &WindowMonkeyTest::ClickSomewhere, &WindowMonkeyTest::PressAKey,
      &WindowMonkeyTest::PressAKey,      &WindowMonkeyTest::PressAKey,
      &WindowMonkeyTest::Type,           &WindowMonkeyTest::Type,
      &WindowMonkeyTest::PasteEmpty,     &WindowMonkeyTest::PasteEmpty,
      &WindowMonkeyTest::PasteText,      &WindowMonkeyTest::PressAButton,
  };
  for (std::uint32_t step = 0; step < steps; ++step) (this->*kSteps[Pick(kSteps.size())])();

  // The dismisser still runs here, as this click can open a box too.
  QTest::mouseClick(form.findChild<QPushButton*>("DesignButton"), Qt::LeftButton);
  dismisser.stop();
  form_ = nullptr;
  const Statblock statblock = RunDesign(form.Model().Inputs());
  // A view into statblock, which must outlive it.
  std::string_view expected = statblock.lines.Text();
  // Drops one final character that the memo's plain text lacks; remove_suffix on an empty view
  // would be undefined.
  if (!expected.empty()) expected.remove_suffix(1);
  QCOMPARE(form.findChild<QPlainTextEdit*>("StatblockMemo")->toPlainText(), ToQString(expected));
  for (const ControlSpec& spec : kControls) {
    if (spec.kind != ControlKind::Text) continue;
    // Each line edit must show exactly the string the model holds, so an edit that never reached
    // the model fails here.
    QCOMPARE(form.findChild<QLineEdit*>(ToQString(spec.name()))->text().toStdString(),
             form.Model().Inputs().*spec.text);
  }
  // Guards against a run that never met the error path; a very small step count can fail here.
  QVERIFY2(boxesDismissed_ > 0, "the monkey met no error box");
}

}  // namespace ferrovane

// Stands outside the namespace, hence the qualified name. The moc include follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ferrovane::WindowMonkeyTest)
#include "window/qt_text.h"
#include "window_monkey_test.moc"
