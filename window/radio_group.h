#pragma once

// A radio group: a group box whose items are drawn and handled by the box
// itself, as the style draws and the user works radio buttons, with no widget
// of their own. The group is one stop in the tab order; the focus stands on
// one item at a time. A click on an item, or Space, selects it; the arrow
// keys move the focus to the neighbouring item and select it, going round
// from the last item to the first and back.
//
// Why it exists: the form has eleven choices with 74 items in all. As a
// QGroupBox holding one QRadioButton per item they cost 74 widgets to create,
// polish and paint, a large share of the window's start-up time
// (bench/startup.py measures it); one
// widget per group draws the same picture for a fraction of it.
// tests/window/radio_group_test.cpp (drawnAsRadioButtonsAre) proves that the
// group draws its items pixel for pixel as the base style draws radio
// buttons, and that clicks and keys work them the same way. It can go when
// group boxes of real radio buttons start up about as fast: swap them in, and
// keep the test's pictures as the yardstick.

#include <QGroupBox>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QStringList>

class QStyleOptionButton;

namespace ferrovane {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const QString& ItemText(int index) const { return items_[index]; }
  // The item's rectangle in the box.
  QRect ItemRect(int index) const { return rects_[index]; }
  // The item that has the focus when the group has it.
  int CurrentIndex() const { return current_; }

  // The selected item; -1 for none.
  int SelectedIndex() const { return selected_; }
  // Selects `index`; -1, or any index without an item, selects none. Emits
  // nothing: this is the program's change, not the user's.
  void SetSelectedIndex(int index);

  // Lays the items out in `area` in `columns` columns, filled column by
  // column, the rows spread evenly over its height. The area keeps its
  // margins to the box's edges when the box is resized.
  void PlaceItems(const QRect& area, int columns);
  int Columns() const { return columns_; }

  // Selects the item as a user's click does, and emits itemClicked.
  void ClickItem(int index);
  // Gives the group the focus, on the item.
  void FocusItem(int index);

  // How the item is drawn: as a radio button of the item's text at its place.
  void InitItemOption(int index, QStyleOptionButton& option) const;

 signals:
  // The user clicked the item, pressed Space on it or moved to it with an
  // arrow key; emitted also when the item was already selected.
  void itemClicked(int index);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The item whose clickable part, its indicator and text, holds `point`;
  // -1 for none.
  int ItemAt(const QPoint& point) const;
  // The item the arrow `key` moves to from `index`; -1 for none.
  int Neighbour(int index, int key) const;
  // Moves `marker` (the selection, the focus or the hover) to the item
  // `index`, repainting the item it leaves and the one it reaches; false where
  // it stood there already.
  bool Move(int& marker, int index);
  void MoveFocusTo(int index);
  // Holds the item down, as a press of the mouse or of Space does.
  void Hold(int index, bool byMouse);
  // Lets go of the item held down, if any, without selecting it.
  void Release();
  void SetHovered(int index);
  void UpdateItem(int index);
  // Tells assistive technology of the item's changed selection, and of the
  // item that has the focus.
  void ShowState(int index);
  void ShowFocus();

  QStringList items_;
  QList<QRect> rects_;
  int rows_ = 1;
  int columns_ = 1;
  // The item area's margins to the box's edges.
  QMargins margins_;
  int selected_ = -1;
  int current_ = 0;
  // The item held down by the mouse or Space; -1 for none. It shows pressed
  // while down, which a mouse held on it but moved off it is not.
  int held_ = -1;
  bool heldByMouse_ = false;
  bool down_ = false;
  // The item under the mouse; -1 for none.
  int hovered_ = -1;
};

}  // namespace ferrovane
