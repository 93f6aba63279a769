// The design window as assistive technology sees it: walked through
// QAccessible from the form down, every control, both buttons and the memo
// carry the name a sighted user reads beside them, and a description.

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <map>

#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

// The interfaces of the widgets under `root`, by widget.
void Walk(QAccessibleInterface* root, std::map<const QObject*, QAccessibleInterface*>& found) {
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    if (!child) continue;
    if (child->object()) found[child->object()] = child;
    Walk(child, found);
  }
}

// What a user reads beside an edit: its label, or the check box it stands
// beside on the same row, without the colon leading to it.
QString ReadBeside(const QLineEdit* edit) {
  for (const QLabel* label : edit->window()->findChildren<QLabel*>()) {
    if (label->buddy() == edit) return label->text();
  }
  for (const QCheckBox* box : edit->parentWidget()->findChildren<QCheckBox*>()) {
    const QRect rect = box->geometry();
    if (rect.right() < edit->x() && rect.bottom() >= edit->y() &&
        rect.top() <= edit->geometry().bottom()) {
      QString text = box->text();
      if (text.endsWith(u':')) text.chop(1);
      return text.trimmed();
    }
  }
  return {};
}

// The name a user reads on or beside the widget, and the role it plays.
std::pair<QString, QAccessible::Role> Expected(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
    return {ReadBeside(edit), QAccessible::EditableText};
  if (const auto* box = qobject_cast<const QCheckBox*>(widget))
    return {box->text(), QAccessible::CheckBox};
  if (const auto* choice = qobject_cast<const RadioGroup*>(widget))
    return {choice->title(), QAccessible::Grouping};
  if (const auto* button = qobject_cast<const QPushButton*>(widget))
    return {button->text(), QAccessible::Button};
  return {"Statblock", QAccessible::EditableText};
}

}  // namespace

class AccessibilityTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void everyControlIsNamedAsItReads();
};

void AccessibilityTest::everyControlIsNamedAsItReads() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  std::map<const QObject*, QAccessibleInterface*> found;
  Walk(QAccessible::queryAccessibleInterface(&form), found);
  QList<const QWidget*> widgets;
  for (const ControlSpec& spec : kControls) {
    widgets.append(form.findChild<QWidget*>(ToQString(spec.name())));
  }
  widgets << form.findChild<QPushButton*>("RandomButton")
          << form.findChild<QPushButton*>("DesignButton")
          << form.findChild<QPlainTextEdit*>("StatblockMemo");
  for (const QWidget* widget : widgets) {
    QVERIFY(widget);
    const QString what = widget->objectName();
    QVERIFY2(found.contains(widget), qPrintable(what));
    const QAccessibleInterface* seen = found.at(widget);
    const auto [name, role] = Expected(widget);
    QVERIFY2(!name.isEmpty(), qPrintable(what));
    QCOMPARE(seen->text(QAccessible::Name), name);
    QCOMPARE(seen->role(), role);
    QVERIFY2(!seen->text(QAccessible::Description).isEmpty(), qPrintable(what));
  }
  // Where the hints of the damage are: in its description.
  const QString damage =
      found.at(form.findChild<QLineEdit*>("DamEdit"))->text(QAccessible::Description);
  QVERIFY2(damage.contains("Freeze Ray: beamer up to 2d"), qPrintable(damage));
  QCOMPARE(found.at(form.findChild<QWidget*>("TargetingSoftware"))->text(QAccessible::Description),
           "Additional Features. HUD Link Features");
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::AccessibilityTest)
#include "accessibility_test.moc"
#include "window/qt_text.h"
