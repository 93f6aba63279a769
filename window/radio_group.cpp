/*
 * Draws and drives a set of radio buttons inside one group box widget, with no child widget per
 * item. Four markers hold the state: the selected, the focused (current), the hovered and the held
 * item, where -1 stands for none. Mouse and keyboard first hold an item and then click it on
 * release, arrow keys click at once, and these paths and the accessible toggle meet in ClickItem,
 * which selects and emits itemClicked. Geometry comes from PlaceItems, whose rectangles serve
 * painting, hit testing and accessibility alike. The accessible classes at the top read the
 * group's state live and present its items as radio button children.
 */
#include "window/radio_group.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <utility>

namespace ferrovane {

namespace {

// What assistive technology sees of one item: a radio button of the group.
class RadioItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RadioItemAccessible(RadioGroup* group, int index) : group_(group), index_(index) {}

  // The QPointer turns null when the group is destroyed, so an interface that outlives its group
  // reports itself invalid instead of reaching into freed memory.
  bool isValid() const override { return group_ && index_ < group_->ItemCount(); }
  // An item has no QObject of its own; it exists only as an index into the group.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return group_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(group_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? group_->ItemText(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Accessibility wants screen coordinates, while the group keeps its item rectangles in its own.
  QRect rect() const override {
    const QRect item = group_->ItemRect(index_);
    return {group_->mapToGlobal(item.topLeft()), item.size()};
  }
  QAccessible::Role role() const override { return QAccessible::RadioButton; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.checkable = true;
    state.checked = group_->SelectedIndex() == index_;
    state.focusable = true;
    // Two conditions are needed, because the current item is remembered while the group is without
    // the focus.
    state.focused = group_->hasFocus() && group_->CurrentIndex() == index_;
    state.disabled = !group_->isEnabled();
    state.invisible = !group_->isVisible();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    if (!group_->isEnabled()) return {setFocusAction()};
    return {toggleAction(), setFocusAction()};
  }
  void doAction(const QString& action) override {
    if (!group_->isEnabled()) return;
    // Press and toggle do the same: a radio button is never switched off by its own action, so
    // toggling a selected item leaves it selected. Going through ClickItem makes the action emit
    // itemClicked, as a mouse click does.
    if (action == toggleAction() || action == pressAction()) {
      group_->ClickItem(index_);
    } else if (action == setFocusAction()) {
      group_->FocusItem(index_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<RadioGroup> group_;
  int index_;
};

// The group as assistive technology sees it: a grouping named by its caption,
// holding its items.
class RadioGroupAccessible : public QAccessibleWidget {
 public:
  explicit RadioGroupAccessible(RadioGroup* group)
      : QAccessibleWidget(group, QAccessible::Grouping) {}
  ~RadioGroupAccessible() override {
    // Registering the items handed them to Qt's accessibility cache, so they are deleted through
    // their ids and not with delete.
    for (const QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text kind) const override {
    const QString text = QAccessibleWidget::text(kind);
    // A name set explicitly on the widget wins; the caption stands in only where the base class
    // finds none.
    return kind == QAccessible::Name && text.isEmpty() ? Group()->title() : text;
  }
  int childCount() const override { return Group()->ItemCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Items are made on demand and in order, so that the position in items_ is always the item's
    // index: asking first for child 2 makes 0, 1 and 2. The list is mutable because this happens
    // in a const query.
    while (items_.size() <= index) {
      items_.append(QAccessible::registerAccessibleInterface(
          new RadioItemAccessible(Group(), static_cast<int>(items_.size()))));
    }
    return QAccessible::accessibleInterface(items_[index]);
  }
  int indexOfChild(const QAccessibleInterface* item) const override {
    // Searching the items made so far is enough, since an item's interface comes into being only
    // through child().
    for (qsizetype i = 0; i < items_.size(); ++i) {
      if (QAccessible::accessibleInterface(items_[i]) == item) return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint point = Group()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
      if (Group()->ItemRect(i).contains(point)) return child(i);
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return Group()->hasFocus() ? child(Group()->CurrentIndex()) : nullptr;
  }

 private:
  RadioGroup* Group() const { return static_cast<RadioGroup*>(widget()); }

  // Ids of the item interfaces made so far, by item index; this object deletes them in its
  // destructor.
  mutable QList<QAccessible::Id> items_;
};

// Returning null for an object that is not a RadioGroup leaves it to Qt's other factories.
QAccessibleInterface* RadioGroupAccessibleFactory(const QString&, QObject* object) {
  auto* group = qobject_cast<RadioGroup*>(object);
  return group ? new RadioGroupAccessible(group) : nullptr;
}

void InstallAccessibleFactoryOnce() {
  // The static local runs its initialiser on the first call alone, however many groups are
  // constructed.
  static const bool installed = [] {
    QAccessible::installFactory(RadioGroupAccessibleFactory);
    return true;
  }();
  (void)installed;
}

bool IsArrow(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool IsSelectKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Select;
}

}  // namespace

// The item rectangles start out empty, so nothing can be hit or seen until PlaceItems has run.
RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), items_(items), rects_(items.size()) {
  InstallAccessibleFactoryOnce();
  // The items take the focus themselves, on a click; a click beside them
  // leaves it where it is.
  setFocusPolicy(Qt::TabFocus);
  // Makes Qt send the hover events from which event() finds the item under the pointer.
  setAttribute(Qt::WA_Hover);
}

// An index out of range clears the selection. No signal is emitted here; itemClicked belongs to
// ClickItem. The old index is copied first because Move overwrites selected_, and both items are
// announced only afterwards, so that a client reading their states finds the new ones.
void RadioGroup::SetSelectedIndex(int index) {
  const int selected = index >= 0 && index < ItemCount() ? index : -1;
  const int previous = selected_;
  if (!Move(selected_, selected)) return;
  ShowState(previous);
  ShowState(selected);
}

// Fills the area column by column; `columns` must be at least 1, as it divides. Five items in two
// columns give (5 + 1) / 2 = 3 rows, with items 0 to 2 in the first column and 3 and 4 in the
// second.
void RadioGroup::PlaceItems(const QRect& area, int columns) {
  columns_ = columns;
  // The gaps around the area are kept so that resizeEvent can rebuild it at another size.
  // QRect::right() is left + width - 1, hence the - 1: an area from 10 to 189 in a width of 200
  // leaves 10 on the right.
  margins_ =
      QMargins(area.left(), area.top(), width() - 1 - area.right(), height() - 1 - area.bottom());
  rows_ = std::max(1, (ItemCount() + columns - 1) / columns);
  const int columnWidth = area.width() / columns;
  for (int i = 0; i < ItemCount(); ++i) {
    const int column = i / rows_;
    const int row = i % rows_;
    // Multiplying before dividing spreads the leftover pixels and lets each row end where the next
    // begins: a height of 50 in 3 rows is cut at 0, 16, 33 and 50.
    const int top = area.top() + row * area.height() / rows_;
    const int bottom = area.top() + (row + 1) * area.height() / rows_;
    rects_[i] = QRect(area.left() + column * columnWidth, top, columnWidth, bottom - top);
  }
  update();
}

// Emits even when the item was already selected. The focus marker is not moved; callers that want
// it moved do so first.
void RadioGroup::ClickItem(int index) {
  SetSelectedIndex(index);
  emit itemClicked(index);
}

void RadioGroup::FocusItem(int index) {
  MoveFocusTo(index);
  setFocus(Qt::OtherFocusReason);
}

// The rectangle is left in the group's coordinates, which ItemAt relies on; paintEvent moves it to
// the origin itself.
void RadioGroup::InitItemOption(int index, QStyleOptionButton& option) const {
  option.initFrom(this);
  option.rect = rects_[index];
  option.text = items_[index];
  const int iconExtent = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
  option.iconSize = QSize(iconExtent, iconExtent);
  // initFrom copies the state of the whole widget, which would show focus and hover on all items
  // at once; both are cleared and given back to the one item concerned.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (hasFocus() && index == current_) option.state |= QStyle::State_HasFocus;
  if (index == hovered_) option.state |= QStyle::State_MouseOver;
  if (index == held_ && down_) option.state |= QStyle::State_Sunken;
  option.state |= index == selected_ ? QStyle::State_On : QStyle::State_Off;
}

bool RadioGroup::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      SetHovered(ItemAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
      break;
    case QEvent::HoverLeave:
      SetHovered(-1);
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // The box itself takes Space for a check box in its title, which a
      // radio group has not: Space goes to the items.
      if (IsSelectKey(static_cast<QKeyEvent*>(event)->key())) return QWidget::event(event);
      break;
    default:
      break;
  }
  return QGroupBox::event(event);
}

void RadioGroup::paintEvent(QPaintEvent* event) {
  QStylePainter painter(this);
  // The focus is shown on its item, not on the caption.
  QStyleOptionGroupBox box;
  initStyleOption(&box);
  box.state &= ~QStyle::State_HasFocus;
  painter.drawComplexControl(QStyle::CC_GroupBox, box);
  for (int i = 0; i < ItemCount(); ++i) {
    if (!event->rect().intersects(rects_[i])) continue;
    QStyleOptionButton option;
    InitItemOption(i, option);
    // Each item is drawn as a radio button of its own would draw itself: from
    // its own origin, within its own place.
    painter.save();
    // Translation and clip apply to this item alone, so they are undone by restore() before the
    // next one.
    painter.translate(rects_[i].topLeft());
    option.rect.moveTopLeft(QPoint());
    painter.setClipRect(option.rect);
    style()->drawControl(QStyle::CE_RadioButton, &option, &painter, this);
    painter.restore();
  }
}

void RadioGroup::mousePressEvent(QMouseEvent* event) {
  const int item = event->button() == Qt::LeftButton ? ItemAt(event->position().toPoint()) : -1;
  if (item < 0) {
    QGroupBox::mousePressEvent(event);
    return;
  }
  // The marker moves before the focus arrives, so that focusInEvent announces the clicked item. If
  // the group already has the focus, MoveFocusTo makes the announcement.
  MoveFocusTo(item);
  setFocus(Qt::MouseFocusReason);
  Hold(item, true);
}

void RadioGroup::mouseMoveEvent(QMouseEvent* event) {
  if (held_ < 0 || !heldByMouse_) {
    QGroupBox::mouseMoveEvent(event);
    return;
  }
  // Held down while the pointer stays on the item, as a button shows it.
  const bool down = ItemAt(event->position().toPoint()) == held_;
  if (down != down_) {
    down_ = down;
    UpdateItem(held_);
  }
}

void RadioGroup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || held_ < 0 || !heldByMouse_) {
    QGroupBox::mouseReleaseEvent(event);
    return;
  }
  const int item = held_;
  const bool onItem = ItemAt(event->position().toPoint()) == item;
  // Releasing clears held_, hence the copy above, and comes before the click so that slots of
  // itemClicked find the group no longer holding an item. A release away from the item ends the
  // hold without a click.
  Release();
  if (onItem) ClickItem(item);
}

void RadioGroup::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (IsSelectKey(key)) {
    // Auto-repeat and a hold already under way are swallowed, so one long press of Space gives a
    // single click, on its release.
    if (!event->isAutoRepeat() && held_ < 0) Hold(current_, false);
    return;
  }
  // Escape calls off a hold begun by the keyboard: the key release that follows finds nothing held
  // and clicks nothing.
  if (key == Qt::Key_Escape && held_ >= 0 && !heldByMouse_) {
    Release();
    return;
  }
  if (IsArrow(key) && held_ < 0) {
    // The selection goes along with the focus, as in a platform's radio group.
    const int next = Neighbour(current_, key);
    if (next >= 0) {
      MoveFocusTo(next);
      ClickItem(next);
      return;
    }
  }
  QGroupBox::keyPressEvent(event);
}

void RadioGroup::keyReleaseEvent(QKeyEvent* event) {
  if (!IsSelectKey(event->key()) || event->isAutoRepeat() || held_ < 0 || heldByMouse_) {
    QGroupBox::keyReleaseEvent(event);
    return;
  }
  const int item = held_;
  Release();
  ClickItem(item);
}

void RadioGroup::focusInEvent(QFocusEvent* event) {
  // Tabbing in lands on the selected item, or on the first (the last,
  // tabbing backwards) where none is selected.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
    const int none = event->reason() == Qt::BacktabFocusReason ? ItemCount() - 1 : 0;
    current_ = selected_ >= 0 ? selected_ : none;
  }
  QGroupBox::focusInEvent(event);
  ShowFocus();
}

void RadioGroup::focusOutEvent(QFocusEvent* event) {
  // A hold cannot outlive the focus, as the key's release would go to another widget. A popup
  // takes the focus only for a while, so the hold stays.
  if (held_ >= 0 && event->reason() != Qt::PopupFocusReason) Release();
  QGroupBox::focusOutEvent(event);
}

void RadioGroup::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    // Dropping the hold keeps a release that comes after disabling from clicking. With nothing
    // held, Release does no harm, since UpdateItem ignores -1.
    Release();
    SetHovered(-1);
  }
  QGroupBox::changeEvent(event);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  // Taking the stored margins off the new size gives the area to lay out again, and PlaceItems
  // derives the same margins from it.
  PlaceItems(rect().marginsRemoved(margins_), columns_);
}

int RadioGroup::ItemAt(const QPoint& point) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (!rects_[i].contains(point)) continue;
    QStyleOptionButton option;
    InitItemOption(i, option);
    // Being in the item's cell is not enough: the style decides which part of it reacts to a
    // click, and the rest counts as beside the item.
    return style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, this).contains(point)
               ? i
               : -1;
  }
  return -1;
}

int RadioGroup::Neighbour(int index, int key) const {
  // Up and Down go through the items column by column, Left and Right row by
  // row; from either end they go round to the other.
  QList<int> order;
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    for (int i = 0; i < ItemCount(); ++i) order.append(i);
  } else {
    // The columns actually filled, which can be fewer than those asked for: 4 items in 3 columns
    // make 2 rows and so fill only 2.
    const int columns = (ItemCount() + rows_ - 1) / rows_;
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Items are numbered down the columns, so reading by rows jumps by rows_: 5 items in 3
        // rows give the order 0, 3, 1, 4, 2. The check skips the empty places of a short last
        // column.
        const int item = column * rows_ + row;
        if (item < ItemCount()) order.append(item);
      }
    }
  }
  const qsizetype at = order.indexOf(index);
  // Also covers a group without items, where the remainder below would divide by zero.
  if (at < 0) return -1;
  // Going back is a step of size - 1 forward, which keeps the remainder from turning negative:
  // with 5 items, Left from position 0 goes to (0 + 4) % 5 = 4.
  const qsizetype step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : order.size() - 1;
  return order[(at + step) % order.size()];
}

// Sets one of the index markers, passed by reference, and repaints the item it left and the one it
// reached. The result tells whether it changed, so that callers announce real changes only.
bool RadioGroup::Move(int& marker, int index) {
  if (index == marker) return false;
  UpdateItem(std::exchange(marker, index));
  UpdateItem(index);
  return true;
}

void RadioGroup::MoveFocusTo(int index) {
  if (Move(current_, index)) ShowFocus();
}

void RadioGroup::Hold(int index, bool byMouse) {
  held_ = index;
  heldByMouse_ = byMouse;
  down_ = true;
  UpdateItem(index);
}

void RadioGroup::Release() {
  const int item = held_;
  held_ = -1;
  down_ = false;
  UpdateItem(item);
}

void RadioGroup::SetHovered(int index) {
  Move(hovered_, index);
}

void RadioGroup::UpdateItem(int index) {
  // The range check lets callers pass -1 for no item.
  if (index >= 0 && index < ItemCount()) update(rects_[index]);
}

void RadioGroup::ShowState(int index) {
  if (index < 0 || !QAccessible::isActive()) return;
  QAccessible::State changed;
  // The flags name which state has changed, not its new value, so the item deselected and the one
  // selected are announced alike; clients then read the value from state().
  changed.checked = true;
  QAccessibleStateChangeEvent event(QAccessible::queryAccessibleInterface(this)->child(index),
                                    changed);
  QAccessible::updateAccessibility(&event);
}

void RadioGroup::ShowFocus() {
  // Without the focus there is nothing to announce yet; focusInEvent calls this again when it
  // comes.
  if (!hasFocus() || !QAccessible::isActive()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(current_);
  QAccessible::updateAccessibility(&event);
}

}  // namespace ferrovane
