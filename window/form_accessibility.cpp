/*
 * Gives the form's input controls and three output widgets the names and descriptions that screen
 * readers speak. The inputs take theirs from the control table, the output widgets from fixed
 * texts. The widgets must already exist under their object names, since each lookup's result is
 * used directly.
 */
#include "window/form_accessibility.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <string_view>

#include "design/design_inputs.h"
#include "window/qt_text.h"

namespace ferrovane {

namespace {

// The heading each group of controls stands under, by group number.
constexpr std::string_view kGroupHeadings[] = {
    "", "Input", "Input", "Input", "Input", "Output", "Additional Features", "Additional Features"};

// The hints under the damage edit, by label name.
constexpr const char* kDamageHints[] = {"Label9", "Label11", "Label13", "Label12"};

struct WidgetText {
  const char* name;
  const char* accessibleName;
  const char* description;
};

constexpr WidgetText kOutputTexts[] = {
    {"RandomButton", "Randomize", "Output. Fills the form with a random weapon"},
    {"DesignButton", "Design", "Output. Designs the weapon and writes its statblock"},
    {"StatblockMemo", "Statblock", "Output. The statblock of the last design"},
};

QString Description(const QWidget& form, const ControlSpec& spec) {
  // The group number indexes the headings, so it must lie between 0 and 7; group 5 in a box
  // captioned "Size" gives "Output. Size".
  QStringList parts{ToQString(kGroupHeadings[spec.group])};
  if (!spec.box().empty()) parts.append(ToQString(spec.box()));
  if (spec.id == ControlId::DamEdit) {
    for (const char* hint : kDamageHints) parts.append(form.findChild<QLabel*>(hint)->text());
  }
  return parts.join(QStringLiteral(". "));
}

}  // namespace

QString ControlCaption(const ControlSpec& spec) {
  if (!spec.caption().empty()) return ToQString(spec.caption());
  // Reads the neighbouring table entry, so `spec` must refer into the table itself, not to a copy,
  // and a first entry needs its own caption. A preceding "Burst :" becomes "Burst": the colon goes
  // first, then the space.
  const ControlSpec* before = &spec - 1;
  QString caption = ToQString(before->caption());
  if (caption.endsWith(u':')) caption.chop(1);
  return caption.trimmed();
}

void DescribeForAssistiveTechnology(QWidget& form) {
  for (const ControlSpec& spec : kControls) {
    auto* widget = form.findChild<QWidget*>(ToQString(spec.name()));
    widget->setAccessibleName(ControlCaption(spec));
    widget->setAccessibleDescription(Description(form, spec));
  }
  for (const WidgetText& text : kOutputTexts) {
    auto* widget = form.findChild<QWidget*>(text.name);
    widget->setAccessibleName(text.accessibleName);
    widget->setAccessibleDescription(text.description);
  }
}

}  // namespace ferrovane
