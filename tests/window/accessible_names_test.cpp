// Every control of the main window and of its dialogs and dock as a screen
// reader meets it: walked through QAccessible, in process, from each
// window down. A control (a button, a box, an edit, a list, a table, a
// progress bar) has a name and a description, and no two controls of one
// window share a name; a label that stands for a field is tied to it.

#include <QAccessible>
#include <QLabel>
#include <QtTest>
#include <map>

#include "tests/window/window_test_fixture.h"
#include "window/armoury_view.h"
#include "window/explore_dialog.h"
#include "window/find_dialog.h"
#include "window/main_window.h"
#include "window/print_options.h"

namespace ferrovane {
namespace {

// The roles a user acts on or reads a value from.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ProgressBar:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
      return true;
    default:
      return false;
  }
}

// The controls under `root` that are shown, with the widgets they are of.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& controls) {
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    if (!child || child->state().invisible) continue;
    if (IsControl(child->role())) controls.append(child);
    // A table's or a list's cells are its own; its name stands for them.
    if (child->role() != QAccessible::Table && child->role() != QAccessible::List) {
      Walk(child, controls);
    }
  }
}

// The name a screen reader gives the control: a combo box's own name, or the
// label tied to it (on Linux its Name is the item chosen); any other's Name.
QString NameOf(QAccessibleInterface* control) {
  if (control->role() == QAccessible::ComboBox) {
    const auto* widget = qobject_cast<const QWidget*>(control->object());
    if (widget && !widget->accessibleName().isEmpty()) return widget->accessibleName();
    const auto labels = control->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
  }
  return control->text(QAccessible::Name);
}

QString Describe(const QAccessibleInterface* control) {
  const QObject* object = control->object();
  return QString("%1 '%2' (%3)")
      .arg(object ? object->metaObject()->className() : "?",
           object ? object->objectName() : QString(), control->text(QAccessible::Name));
}

// The faults of the window's accessible tree, one a line.
QStringList Faults(QWidget& window) {
  QStringList faults;
  QList<QAccessibleInterface*> controls;
  Walk(QAccessible::queryAccessibleInterface(&window), controls);
  std::map<QString, QString> named;
  for (QAccessibleInterface* control : controls) {
    const QString name = NameOf(control).remove(u'&').trimmed();
    if (name.isEmpty()) faults.append("no name: " + Describe(control));
    // An item of a choice is read with its group, which describes it.
    const bool item = !control->object();
    if (!item && control->text(QAccessible::Description).trimmed().isEmpty()) {
      faults.append("no description: " + Describe(control));
    }
    if (name.isEmpty()) continue;
    const QString key = item ? control->parent()->text(QAccessible::Name) + " > " + name : name;
    const auto [other, added] = named.emplace(key, Describe(control));
    if (!added)
      faults.append("one name, two controls: " + other->second + ", " + Describe(control));
  }
  // A label with a mnemonic stands for the field it is tied to.
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisible() && label->text().contains(u'&') && !label->buddy()) {
      faults.append("a label tied to no field: " + label->text());
    }
  }
  return faults;
}

}  // namespace

class AccessibleNamesTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { BuildMainWindow(); }
  void cleanup() { DropMainWindow(); }
  void everyControlIsNamedDescribedAndUnique_data();
  void everyControlIsNamedDescribedAndUnique();
};

void AccessibleNamesTest::everyControlIsNamedDescribedAndUnique_data() {
  QTest::addColumn<QString>("window");
  for (const char* window :
       {"main window", "Find a Design", "Explore Variants", "armoury", "print options"}) {
    QTest::newRow(window) << window;
  }
}

void AccessibleNamesTest::everyControlIsNamedDescribedAndUnique() {
  QFETCH(QString, window);
  QWidget* shown = window_.get();
  PrintOptionsPanel options;
  if (window == "print options") shown = &options;
  if (window == "Find a Design") shown = window_->Finder();
  if (window == "Explore Variants") shown = window_->Explorer();
  if (window == "armoury") {
    window_->OpenFolder(QStringLiteral(FERROVANE_GOLDEN_DIR));
    shown = window_->Armoury();
  }
  shown->show();
  QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
  const QStringList faults = Faults(*shown);
  for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
  QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, above"));
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::AccessibleNamesTest)
#include "accessible_names_test.moc"
