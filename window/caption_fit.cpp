#include "window/caption_fit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "window/form_layout.h"
#include "window/radio_group.h"

namespace ferrovane {

namespace {

// The space kept between a caption's text and the frame of the box around it.
constexpr int kFrameAir = 1;
// The least space kept between a control and the next to its right.
constexpr int kLeastGap = 2;
// An edit beside its label gives up at most this share of its width to it.
constexpr int kEditShareDivisor = 4;
// The narrowest a caption's font is condensed to, in percent.
constexpr int kLeastStretch = 60;

bool InBox(const QWidget& widget) {
  return qobject_cast<const QGroupBox*>(widget.parentWidget()) != nullptr;
}

int Advance(const QWidget& widget, const QString& text) {
  return QFontMetrics(widget.font()).horizontalAdvance(text);
}

int CheckBoxShortfall(const QCheckBox& box) {
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = box.text();
  const QRect room = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  return Advance(box, box.text()) + (InBox(box) ? kFrameAir : 0) - room.width();
}

int TitleShortfall(const QGroupBox& box) {
  // The title stands one frame corner in from the left and keeps as much
  // from the right.
  constexpr int kTitleInset = 8;
  return box.title().isEmpty() ? 0 : Advance(box, box.title()) + kTitleInset - box.width();
}

int ChoiceShortfall(const RadioGroup& choice) {
  int item = 0;
  for (int i = 0; i < choice.ItemCount(); ++i) {
    QStyleOptionButton option;
    choice.InitItemOption(i, option);
    const QRect room =
        choice.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &choice);
    item = std::max(item, Advance(choice, option.text) + kFrameAir - room.width());
  }
  return std::max(TitleShortfall(choice), item > 0 ? item * choice.Columns() : item);
}

int ButtonShortfall(const QPushButton& button) {
  const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin);
  return Advance(button, button.text()) + 2 * margin - button.width();
}

int LabelShortfall(const QLabel& label) {
  if (!label.wordWrap()) return label.sizeHint().width() - label.width();
  // A wrapped label wants the width at which its lines fit its height.
  for (int extra = 0; extra <= label.width(); ++extra) {
    if (label.heightForWidth(label.width() + extra) <= label.height()) return extra;
  }
  return label.width();
}

int Shortfall(const QWidget& widget);

int BoxShortfall(const QGroupBox& box) {
  int shortfall = TitleShortfall(box);
  for (const QWidget* member : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    shortfall = std::max(shortfall, Shortfall(*member));
  }
  return shortfall;
}

// How many pixels wider the widget must be for its caption to fit.
int Shortfall(const QWidget& widget) {
  if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) return CheckBoxShortfall(*box);
  if (const auto* choice = qobject_cast<const RadioGroup*>(&widget))
    return ChoiceShortfall(*choice);
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) return BoxShortfall(*box);
  if (const auto* button = qobject_cast<const QPushButton*>(&widget))
    return ButtonShortfall(*button);
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return LabelShortfall(*label);
  return 0;
}

bool Level(const QRect& a, const QRect& b) {
  return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The widget level with `widget` nearest to its right, if any.
QWidget* RightNeighbour(const QWidget& widget) {
  QWidget* nearest = nullptr;
  const QRect rect = widget.geometry();
  for (QWidget* sibling :
       widget.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect other = sibling->geometry();
    if (sibling == &widget || other.left() <= rect.right() || !Level(rect, other)) continue;
    if (!nearest || other.left() < nearest->x()) nearest = sibling;
  }
  return nearest;
}

// How far the widget can widen: up to its right neighbour, keeping the gap
// between them where it is narrow, or up to the edge of the room.
int FreeRoom(const QWidget& widget) {
  const QWidget& parent = *widget.parentWidget();
  const int right = widget.x() + widget.width();
  int limit = InBox(widget) ? parent.width() - kBoxInset : kFormRightLimit;
  if (const QWidget* neighbour = RightNeighbour(widget)) {
    limit = std::min(limit, neighbour->x() - std::min(kLeastGap, neighbour->x() - right));
  }
  return std::max(0, limit - right);
}

// Widens the widget by `extra` pixels to the right. The members of a box
// follow its right edge: the edits beside check boxes move along, the others
// widen.
void Widen(QWidget& widget, int extra) {
  widget.resize(widget.width() + extra, widget.height());
  if (!qobject_cast<QGroupBox*>(&widget) || qobject_cast<RadioGroup*>(&widget)) return;
  for (QWidget* member : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QLineEdit*>(member)) {
      member->move(member->x() + extra, member->y());
    } else {
      member->resize(member->width() + extra, member->height());
    }
  }
}

// A label beside its edit takes some of the edit's width where it needs it.
int TakeFromBuddy(QWidget& widget, int extra) {
  auto* label = qobject_cast<QLabel*>(&widget);
  QWidget* buddy = label ? label->buddy() : nullptr;
  if (!buddy || RightNeighbour(widget) != buddy) return 0;
  const int taken = std::min(extra, buddy->width() / kEditShareDivisor);
  buddy->setGeometry(buddy->geometry().adjusted(taken, 0, 0, 0));
  return taken;
}

void WidenToFit(QWidget& widget) {
  const int shortfall = Shortfall(widget);
  if (shortfall <= 0) return;
  const int free = std::min(shortfall, FreeRoom(widget));
  Widen(widget, free + TakeFromBuddy(widget, shortfall - free));
}

// Condenses the widget's font until its caption fits.
void CondenseToFit(QWidget& widget) {
  for (int stretch = 99; Shortfall(widget) > 0 && stretch >= kLeastStretch; --stretch) {
    QFont font = widget.font();
    font.setStretch(stretch);
    widget.setFont(font);
  }
}

}  // namespace

void FitCaptions(QWidget& form) {
  const QList<QWidget*> onForm = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* widget : onForm) WidenToFit(*widget);
  for (QWidget* widget : onForm) {
    const bool box = qobject_cast<QGroupBox*>(widget) && !qobject_cast<RadioGroup*>(widget);
    if (!box) {
      CondenseToFit(*widget);
      continue;
    }
    for (QWidget* member : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      CondenseToFit(*member);
    CondenseToFit(*widget);
  }
}

}  // namespace ferrovane
