// A radio group on the offscreen platform: drawn as the group box of radio
// buttons it stands for, worked with the mouse and the keyboard as they are,
// and seen by assistive technology as they are.

#include "window/radio_group.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"
#include "window/form_style.h"

namespace ferrovane {
namespace {

// Five items in two columns leave the lowest place on the right empty. The arrow key rows and
// several tests count on that gap and on the last index being 4, so a change to this list means
// working out their numbers again.
const QStringList kItems{"None", "Pistol", "Rifle", "Cannon", "Beamer"};
// Two columns of three rows: items 0 to 2 on the left, 3 and 4 on the right.
constexpr int kColumns = 2;
// The box is placed in the window's coordinates and the item area in the box's own. The area
// starts 17 pixels down, which leaves the caption above it, where one test clicks at a height of
// 5.
constexpr QRect kBoxRect(10, 30, 180, 70);
constexpr QRect kItemArea(3, 17, 176, 50);

// A window in the form's font and style, with an edit before its box in the
// tab order.
std::unique_ptr<QWidget> FormWindow() {
  auto window = std::make_unique<QWidget>();
  window->setFont(FormFont());
  window->resize(200, 110);
  // The window owns the edit. It is made before the group, and Qt's tab order follows the order of
  // creation unless told otherwise.
  new QLineEdit(window.get());
  return window;
}

// A failing QVERIFY returns from this helper alone and the caller runs on, so a caller that
// depends on the window being active has to ask QTest::currentTestFailed(), as
// drawnAsRadioButtonsAre does.
void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

class RadioGroupTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void drawnAsRadioButtonsAre_data();
  void drawnAsRadioButtonsAre();
  void aClickOnAnItemSelectsIt();
  void aClickBesideTheItemsSelectsNothing();
  void aPressMovedOffTheItemSelectsNothing();
  void tabbingInLandsOnTheSelectedItem_data();
  void tabbingInLandsOnTheSelectedItem();
  void arrowKeysMoveTheSelection_data();
  void arrowKeysMoveTheSelection();
  void withNoneSelectedArrowsSelectToo();
  void aDisabledGroupTakesNoInput();
  void assistiveTechnologySeesTheItems();

 private:
  // A group box of radio buttons at the group's places, in a window of its own.
  std::unique_ptr<QWidget> ReferenceWindow(QButtonGroup*& buttons) const;
  // A point 7 pixels in from the item's left edge and halfway down it. The drawing test uses the
  // same offset on a real radio button, so both are touched at the same place.
  QPoint OnItem(int index) const {
    const QRect rect = group_->ItemRect(index);
    return rect.topLeft() + QPoint(7, rect.height() / 2);
  }
  void Click(int index) const { QTest::mouseClick(group_, Qt::LeftButton, {}, OnItem(index)); }

  std::unique_ptr<QWidget> window_;
  // Owned by window_ as its child, so it is valid from init to cleanup and must not be deleted by
  // itself.
  RadioGroup* group_ = nullptr;
  std::unique_ptr<QSignalSpy> clicks_;
};

void RadioGroupTest::init() {
  window_ = FormWindow();
  group_ = new RadioGroup("Beam Type", kItems, window_.get());
  group_->setGeometry(kBoxRect);
  group_->PlaceItems(kItemArea, kColumns);
  FormStyle::Apply(*window_);
  // Records each itemClicked signal with its index. Tests use it to tell a user's choice, which is
  // signalled, from a change made by the program.
  clicks_ = std::make_unique<QSignalSpy>(group_, &RadioGroup::itemClicked);
  ShowActive(*window_);
}

void RadioGroupTest::cleanup() {
  // The spy watches the group, so it goes before the window that owns the group.
  clicks_.reset();
  window_.reset();
}

// Builds the real thing to compare with. The box has the group's own place in its window, so an
// item's rectangle fits the button without being converted. The buttons get their index as id,
// which lets the caller fetch one by item number. The button group belongs to the box, so the
// pointer handed back lasts as long as the returned window.
std::unique_ptr<QWidget> RadioGroupTest::ReferenceWindow(QButtonGroup*& buttons) const {
  auto window = FormWindow();
  auto* box = new QGroupBox("Beam Type", window.get());
  box->setGeometry(kBoxRect);
  buttons = new QButtonGroup(box);
  for (int i = 0; i < group_->ItemCount(); ++i) {
    auto* button = new QRadioButton(group_->ItemText(i), box);
    button->setGeometry(group_->ItemRect(i));
    buttons->addButton(button, i);
  }
  FormStyle::Apply(*window);
  return window;
}

void RadioGroupTest::drawnAsRadioButtonsAre_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<bool>("focused");
  QTest::addColumn<bool>("hovered");
  QTest::addColumn<bool>("pressed");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("none selected") << -1 << false << false << false << true;
  QTest::newRow("one selected") << 3 << false << false << false << true;
  QTest::newRow("focused from the keyboard") << 1 << true << false << false << true;
  QTest::newRow("under the mouse") << 2 << false << true << false << true;
  // Held down implies that the mouse is there too, so this row sets both flags.
  QTest::newRow("held down") << 2 << false << true << true << true;
  QTest::newRow("disabled") << 4 << false << false << false << false;
}

void RadioGroupTest::drawnAsRadioButtonsAre() {
  QFETCH(int, selected);
  QFETCH(bool, focused);
  QFETCH(bool, hovered);
  QFETCH(bool, pressed);
  QFETCH(bool, enabled);
  QButtonGroup* buttons = nullptr;
  const std::unique_ptr<QWidget> reference = ReferenceWindow(buttons);
  if (selected >= 0) buttons->button(selected)->setChecked(true);
  group_->SetSelectedIndex(selected);
  // The box as it shows with `item` focused from the keyboard, under the
  // mouse at `onItem` or held down there, where the row asks for it.
  const int item = std::max(selected, 0);
  // Takes both windows through the same steps in the same order, so a difference in the pictures
  // comes from the drawing and not from the handling. Each picture is taken before the other
  // window is made active.
  const auto drawn = [&](QWidget& window, QWidget* box, const std::function<void()>& focus,
                         QWidget* held, const QPoint& onItem) {
    ShowActive(window);
    box->setEnabled(enabled);
    if (focused) {
      // Styles may show the focus frame only after the keyboard was used in the window. Focus set
      // from code doesn't leave that mark, so it is set by hand for both windows.
      window.setAttribute(Qt::WA_KeyboardFocusChange);
      focus();
    }
    if (hovered) QTest::mouseMove(held, onItem);
    if (pressed) QTest::mousePress(held, Qt::LeftButton, {}, onItem);
    return box->grab().toImage();
  };
  QAbstractButton* button = buttons->button(item);
  const QImage expected = drawn(
      *reference, reference->findChild<QGroupBox*>(),
      [button] { button->setFocus(Qt::TabFocusReason); }, button, QPoint(7, button->height() / 2));
  // The group gets its focus through a real Tab from the edit, which also has to put it on the
  // selected item. The reference button is simply given the focus.
  const QImage image = drawn(
      *window_, group_, [this] { QTest::keyClick(window_->findChild<QLineEdit*>(), Qt::Key_Tab); },
      group_, OnItem(item));
  // Catches a window that failed to become active inside the helper, before the pictures are
  // compared.
  QVERIFY(!QTest::currentTestFailed());
  QCOMPARE(image, expected);
}

void RadioGroupTest::aClickOnAnItemSelectsIt() {
  Click(3);
  QCOMPARE(group_->SelectedIndex(), 3);
  // One signal with one argument, the index 3.
  QCOMPARE(*clicks_, QList<QVariantList>{{3}});
  QVERIFY(group_->hasFocus());
  QCOMPARE(group_->CurrentIndex(), 3);
  // A click on the selected item is a click still; what it changes is the
  // listener's to say.
  Click(3);
  QCOMPARE(clicks_->size(), 2);
  Click(0);
  QCOMPARE(group_->SelectedIndex(), 0);
  QCOMPARE(clicks_->last(), QVariantList{0});
}

void RadioGroupTest::aClickBesideTheItemsSelectsNothing() {
  const QRect item = group_->ItemRect(1);
  // Right of the item's short text, on the caption, and with the other button.
  QTest::mouseClick(group_, Qt::LeftButton, {}, QPoint(item.right() - 2, item.center().y()));
  QTest::mouseClick(group_, Qt::LeftButton, {}, QPoint(20, 5));
  QTest::mouseClick(group_, Qt::RightButton, {}, OnItem(1));
  QCOMPARE(group_->SelectedIndex(), -1);
  QVERIFY(clicks_->isEmpty());
  QVERIFY(!group_->hasFocus());
}

void RadioGroupTest::aPressMovedOffTheItemSelectsNothing() {
  // Pressed on item 2 and released on item 4: neither is selected, because a click needs both ends
  // on the same item.
  QTest::mousePress(group_, Qt::LeftButton, {}, OnItem(2));
  QTest::mouseMove(group_, OnItem(4));
  QTest::mouseRelease(group_, Qt::LeftButton, {}, OnItem(4));
  QCOMPARE(group_->SelectedIndex(), -1);
  QVERIFY(clicks_->isEmpty());
}

void RadioGroupTest::tabbingInLandsOnTheSelectedItem_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<int>("focused");
  QTest::newRow("selected, forwards") << 3 << false << 3;
  QTest::newRow("selected, backwards") << 3 << true << 3;
  QTest::newRow("none, forwards") << -1 << false << 0;
  // Going backwards with nothing selected enters at the last item, index 4, as going forwards
  // enters at the first.
  QTest::newRow("none, backwards") << -1 << true << 4;
}

void RadioGroupTest::tabbingInLandsOnTheSelectedItem() {
  QFETCH(int, selected);
  QFETCH(bool, backwards);
  QFETCH(int, focused);
  group_->SetSelectedIndex(selected);
  auto* edit = window_->findChild<QLineEdit*>();
  edit->setFocus();
  // The group is the one stop after the edit, and before it going round.
  QTest::keyClick(edit, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
  QVERIFY(group_->hasFocus());
  QCOMPARE(group_->CurrentIndex(), focused);
  // A second Tab leaves the group instead of moving to its next item. Passing through gives an
  // item the focus but selects nothing and sends no signal.
  QTest::keyClick(group_, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
  QVERIFY(edit->hasFocus());
  QVERIFY(clicks_->isEmpty());
}

void RadioGroupTest::arrowKeysMoveTheSelection_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("to");
  // The places are 0 and 3 in the top row, 1 and 4 in the middle, 2 and the gap at the bottom. Up
  // and Down follow the index and wrap from 4 to 0. Left and Right read row by row and skip the
  // gap: Right from 2 finds it empty and goes on to 0, and Left from 0 goes round to the bottom
  // row, where 2 is the last item.
  QTest::newRow("down the column") << 0 << int(Qt::Key_Down) << 1;
  QTest::newRow("up the column") << 2 << int(Qt::Key_Up) << 1;
  QTest::newRow("to the next column") << 1 << int(Qt::Key_Right) << 4;
  QTest::newRow("back a column") << 3 << int(Qt::Key_Left) << 0;
  QTest::newRow("down from the bottom to the next column's top") << 2 << int(Qt::Key_Down) << 3;
  QTest::newRow("up from the top to the last column's bottom") << 3 << int(Qt::Key_Up) << 2;
  QTest::newRow("down from the last item round to the first") << 4 << int(Qt::Key_Down) << 0;
  QTest::newRow("up from the first item round to the last") << 0 << int(Qt::Key_Up) << 4;
  QTest::newRow("right past an empty place to the next row") << 2 << int(Qt::Key_Right) << 0;
  QTest::newRow("right from the last column to the next row") << 3 << int(Qt::Key_Right) << 1;
  QTest::newRow("left from the first column to the row above") << 1 << int(Qt::Key_Left) << 3;
  QTest::newRow("left from the first item round to the last row") << 0 << int(Qt::Key_Left) << 2;
}

void RadioGroupTest::arrowKeysMoveTheSelection() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, to);
  // The click gives the group both focus and selection. Its signal is cleared away so that only
  // the arrow key's is counted.
  Click(from);
  clicks_->clear();
  QTest::keyClick(group_, Qt::Key(key));
  QCOMPARE(group_->CurrentIndex(), to);
  QCOMPARE(group_->SelectedIndex(), to);
  QCOMPARE(*clicks_, to == from ? QList<QVariantList>{} : QList<QVariantList>{{to}});
}

void RadioGroupTest::withNoneSelectedArrowsSelectToo() {
  // Tabbing in lands on the first item; an arrow selects the next.
  auto* edit = window_->findChild<QLineEdit*>();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  QTest::keyClick(group_, Qt::Key_Down);
  QCOMPARE(group_->CurrentIndex(), 1);
  QCOMPARE(group_->SelectedIndex(), 1);
  QCOMPARE(*clicks_, QList<QVariantList>{{1}});
  // Nothing selected again, by the program: the arrows go round from the focus.
  group_->SetSelectedIndex(-1);
  // The focus is still on item 1, so the first Up goes to 0 and the second round to 4. Had
  // clearing the selection moved the focus back to 0, the two would have ended on 3.
  QTest::keyClick(group_, Qt::Key_Up);
  QTest::keyClick(group_, Qt::Key_Up);
  QCOMPARE(group_->SelectedIndex(), 4);
  // Space selects the item with the focus on its release; Escape while it is
  // held lets go of it.
  group_->SetSelectedIndex(-1);
  clicks_->clear();
  // Press, Escape and release are sent separately, so that Escape arrives while Space is held. The
  // release after it must then select nothing.
  QTest::keyPress(group_, Qt::Key_Space);
  QTest::keyClick(group_, Qt::Key_Escape);
  QTest::keyRelease(group_, Qt::Key_Space);
  QCOMPARE(group_->SelectedIndex(), -1);
  QVERIFY(clicks_->isEmpty());
  QTest::keyClick(group_, Qt::Key_Space);
  QCOMPARE(group_->SelectedIndex(), 4);
  QCOMPARE(*clicks_, QList<QVariantList>{{4}});
}

void RadioGroupTest::aDisabledGroupTakesNoInput() {
  group_->SetSelectedIndex(1);
  group_->setEnabled(false);
  Click(2);
  QTest::keyClick(group_, Qt::Key_Down);
  QTest::keyClick(group_, Qt::Key_Space);
  QCOMPARE(group_->SelectedIndex(), 1);
  QVERIFY(clicks_->isEmpty());
  // The program's own changes still show.
  group_->SetSelectedIndex(0);
  QCOMPARE(group_->SelectedIndex(), 0);
  // An index past the last item, 4, counts as no selection and gives -1.
  group_->SetSelectedIndex(7);
  QCOMPARE(group_->SelectedIndex(), -1);
}

void RadioGroupTest::assistiveTechnologySeesTheItems() {
  // Qt keeps and deletes these interfaces itself, so the test doesn't free them.
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(group_);
  QVERIFY(box);
  QCOMPARE(box->role(), QAccessible::Grouping);
  QCOMPARE(box->text(QAccessible::Name), "Beam Type");
  QCOMPARE(box->childCount(), 5);
  group_->SetSelectedIndex(2);
  for (int i = 0; i < box->childCount(); ++i) {
    QAccessibleInterface* item = box->child(i);
    QCOMPARE(item->role(), QAccessible::RadioButton);
    QCOMPARE(item->text(QAccessible::Name), kItems[i]);
    QCOMPARE(item->state().checked, i == 2);
    // Parents and children are compared as pointers, so the group has to give the same interface
    // for an item each time it is asked.
    QCOMPARE(item->parent(), box);
    QCOMPARE(box->indexOfChild(item), i);
    // Both rect() and childAt() work in screen coordinates, so the item's centre can be passed on
    // as it is.
    QCOMPARE(box->childAt(item->rect().center().x(), item->rect().center().y()), item);
  }
  QAccessibleActionInterface* action = box->child(4)->actionInterface();
  QVERIFY(action);
  // Works as a user's click does and sends the signal. The list checked below holds this one
  // alone, which also shows that SetSelectedIndex(2) above sent none.
  action->doAction(QAccessibleActionInterface::toggleAction());
  QCOMPARE(group_->SelectedIndex(), 4);
  QCOMPARE(*clicks_, QList<QVariantList>{{4}});
  action->doAction(QAccessibleActionInterface::setFocusAction());
  QVERIFY(group_->hasFocus());
  QCOMPARE(box->focusChild(), box->child(4));
  QVERIFY(box->child(4)->state().focused);
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::RadioGroupTest)
#include "radio_group_test.moc"
