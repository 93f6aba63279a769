// The design window on the offscreen platform: its widgets, their places,
// the road from the widgets to the form and back, and the Design and
// Randomize buttons.

#include "window/design_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "tests/window/window_test_fixture.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

// Each view is copied into an owned QString, so the result outlives the statblock it came from and
// can be compared with MemoLines() as a whole list.
QStringList ToLines(const StatblockLines& lines) {
  QStringList out;
  for (std::string_view line : lines) out.append(QString::fromStdString(std::string(line)));
  return out;
}

// The client area of a window of 1277 by 704 pixels under an ordinary frame
// (borders of 8 pixels, a caption of 31).
constexpr QRect kClientArea{0, 0, 1277 - 16, 704 - 39};

// A horizontal span in form pixels. The left bound is the first column a control may use, and the
// right bound is where it must have ended: a control at 8 that is 201 wide gives 8 + 201 = 209 and
// just fits kLeftColumn.
struct Extent {
  int left;
  int right;
};

constexpr Extent kTitleRegion{8, 345};
constexpr Extent kLeftColumn{8, 209};
// Regions may overlap, as this one does with the left column between 160 and 209. They bound each
// control sideways only; that controls stay clear of each other is checked apart from them, in
// nothingOverlapsOrLeavesTheClientArea.
constexpr Extent kSecondColumn{160, 537};
constexpr Extent kThirdColumn{352, 545};
constexpr Extent kOutputRegion{552, 809};
constexpr Extent kFeaturesRegion{664, 1233};

// The region of each group of input controls, by group number.
constexpr Extent kGroupRegions[] = {{},           kLeftColumn,   kLeftColumn,     kSecondColumn,
                                    kThirdColumn, kOutputRegion, kFeaturesRegion, kFeaturesRegion};

// Controls that reach beyond the right edge of their region.
struct Reach {
  ControlId id;
  // Replaces the right bound of the control's group region. The left bound still comes from the
  // group.
  int right;
};
// The Camouflage box ends flush with the Plasma Gun Features box above it;
// the Muzzle Attachment box is a pixel wider than its column, to keep its
// longest item off its frame.
constexpr Reach kReaches[] = {{ControlId::NameEdit, 329},
                              {ControlId::CamouflageBox, 537},
                              {ControlId::MuzzleBox, kLeftColumn.right + 1}};

// Ties a widget that is found by its object name, not by a ControlId, to the span it must stay in.
struct NamedPlace {
  const char* name;
  Extent region;
};

// Names must match the object names exactly, since a name that finds no widget ends
// regionsHoldTheirControls there. None of these places has an exception like those in kReaches.
constexpr NamedPlace kOtherPlaces[] = {
    {"Label1", kTitleRegion},         {"Label2", kTitleRegion},
    {"Label7", kLeftColumn},          {"Label3", kLeftColumn},
    {"Label12", kLeftColumn},         {"Label6", kLeftColumn},
    {"Label9", kSecondColumn},        {"Label11", kSecondColumn},
    {"Label13", kSecondColumn},       {"RoFLabel", kSecondColumn},
    {"MaxRoFLabel", kSecondColumn},   {"Label5", kSecondColumn},
    {"Label8", kSecondColumn},        {"Label17", kOutputRegion},
    {"RandomButton", kOutputRegion},  {"DesignButton", kOutputRegion},
    {"StatblockMemo", kOutputRegion}, {"Label14", kOutputRegion},
    {"Label16", kOutputRegion},       {"Label15", kFeaturesRegion},
    {"Label10", kFeaturesRegion},     {"Label4", kFeaturesRegion},
};

// What a label must show: its whole text, compared character by character, and the point size of
// its own font, which for the headings differs from the form's 8.
struct LabelText {
  const char* name;
  const char* text;
  int pointSize;
};

constexpr LabelText kLabels[] = {
    {"Label1", "Beam Weapons", 16},
    {"Label2", "Input", 12},
    {"Label17", "Output", 12},
    {"Label15", "Additional Features", 8},
    {"Label7", "Weapon Name", 8},
    {"Label3", "Damage", 8},
    {"Label6", "TL", 8},
    {"RoFLabel", "RoF", 8},
    {"MaxRoFLabel", "Supported RoF:", 8},
    {"Label5", "Cell Number", 8},
    {"Label8", "Cell TL", 8},
    {"Label10", "Gravitic Focus (TL10^) (ZQ133)", 8},
    {"Label14", "Arbitrary Extra Weight", 8},
    {"Label16", "Arbitrary Extra CF", 8},
    {"Label4", "Accessory Rails (TL9) (ZQ150)", 8},
    {"Label9",
     "Pistol 2d to 5d, rifles 4d to 8d, half for graviton, double for pulsars, plasma guns, "
     "plasma lances, and super versions of non-^ beams",
     8},
    {"Label11", "Freeze Ray: beamer up to 2d, pistol up to 3d, rifle up to 4d+1", 8},
    {"Label12", "Electrolaser: pistol up to HT-3, rifle up to HT-6", 8},
    {"Label13", "Singularity Beam: pistol up to 3.5d, rifle up to 7d", 8},
};

// Titles of the plain group boxes only. A choice is a group box as well, but its title comes from
// its ControlSpec. The order here is free, because labelsButtonsAndMemo sorts both lists.
constexpr const char* kGroupBoxes[] = {"Laser Features",
                                       "Plasma Gun Features",
                                       "Recognition Grip Features",
                                       "Diagnostic Computer Features",
                                       "HUD Link Features",
                                       "Mind Disruptor Settings",
                                       "Neural Disruptor Settings"};

}  // namespace

// Drives the form from both ends. Some tests send mouse and key events to the widgets and read the
// model's inputs; others set the model and read the widgets. The expected memo comes from calling
// RunDesign on the same inputs, so these tests check the window's part and not the design rules.
// Qt Test runs the private slots as tests, with init and cleanup around each; the helpers below
// are plain members so that it does not run them.
class DesignWindowTest : public DesignWindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theWindowIsAsDesigned();
  void everyControlStartsAsDeclared();
  void labelsButtonsAndMemo();
  void regionsHoldTheirControls();
  void nothingOverlapsOrLeavesTheClientArea();
  void noTextIsClipped();
  void tabOrderFollowsTheForm();
  void designAtStartUpStopsAfterTheHeader();
  void aDesignEnteredThroughTheWidgets();
  void aSecondRunReplacesTheFirst();
  void theMemoIsEditable();
  void eachUserChangeReachesTheFormOnce();
  void typingInsideAnEditKeepsTheCursor();
  void theWidgetsFollowTheForm();
  void randomizeShowsTheFormAndKeepsTheMemoUntilDesign();
  void randomDamageReadsBackUnderADecimalComma();
  void theErrorBoxShowsTheMessage();
  void theErrorBoxWrapsALongMessageAndGivesTheFocusBack();
  void tabLeavesTheMemoWhichKeepsItsShortcuts();
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void closingTheWindowEndsTheProgram();

 private:
  // Finds a control by the object name its spec gives, so each control's widget must carry that
  // name. The result is null when there is none; everyControlStartsAsDeclared checks for that
  // before it uses the pointer.
  QWidget* Widget(ControlId id) const {
    return form_->findChild<QWidget*>(ToQString(Spec(id).name()));
  }
  // The cast gives null for a control of another kind, so a caller must know that the id names a
  // choice. The visitors get this from the type of the field they are called with.
  RadioGroup* Choice(ControlId id) const { return qobject_cast<RadioGroup*>(Widget(id)); }
  QLineEdit* Edit(ControlId id) const { return qobject_cast<QLineEdit*>(Widget(id)); }
  QPlainTextEdit* Memo() const { return form_->findChild<QPlainTextEdit*>("StatblockMemo"); }
  QPushButton* Button(const char* name) const { return form_->findChild<QPushButton*>(name); }
  // Widgets inside group boxes have geometry relative to their box. Mapping the top left corner to
  // the form puts all of them in one coordinate system, where they can be compared across boxes.
  QRect InForm(const QWidget* widget) const {
    return QRect(widget->mapTo(form_.get(), QPoint(0, 0)), widget->size());
  }
  // An empty memo needs its own case: splitting an empty QString gives a list of one empty string,
  // which would not equal the empty list of a run without lines.
  QStringList MemoLines() const {
    const QString text = Memo()->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
  // Clicks a check box or a choice's item on its indicator, as a user would.
  static void ClickOn(QWidget* widget, const QRect& rect) {
    // The point lies 7 pixels in from the left edge and halfway down, in the widget's own
    // coordinates. A rectangle at (10, 40) that is 20 high is clicked at (17, 50).
    QTest::mouseClick(widget, Qt::LeftButton, {}, rect.topLeft() + QPoint(7, rect.height() / 2));
  }
  // The items of a choice are areas of the group and not widgets of their own, so the click goes
  // to the group at the place of the item.
  void ClickItem(ControlId id, int index) const {
    ClickOn(Choice(id), Choice(id)->ItemRect(index));
  }
  void ClickFlag(ControlId id) const { ClickOn(Widget(id), Widget(id)->rect()); }
  // Select All comes first so that the first key typed replaces the old text; keyClicks alone
  // would add to it. An empty `text` types nothing and leaves the old text in place, merely
  // selected.
  static void Retype(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  void VerifyWidgetsShowTheForm() const;
  QLabel* BuddyLabel(const QWidget* edit) const;
  // Runs `action` with the platform's error box, which `look` sees before
  // its OK is clicked.
  void AnswerErrorBox(const std::function<void()>& action,
                      const std::function<void(QMessageBox&)>& look);
};

// Qt Test calls this before every test function and before every data row, so each starts with the
// form that BuildForm makes.
void DesignWindowTest::init() {
  BuildForm();
}

// Called after a failed test too, so a test may return early without dropping the form itself.
void DesignWindowTest::cleanup() {
  DropForm();
}

// Searches all labels for the one whose buddy is the given edit. Null is an ordinary answer:
// everyControlStartsAsDeclared takes it to mean that the edit has no caption.
QLabel* DesignWindowTest::BuddyLabel(const QWidget* edit) const {
  for (QLabel* label : form_->findChildren<QLabel*>()) {
    if (label->buddy() == edit) return label;
  }
  return nullptr;
}

// Compares every control with the model as it stands now, both its enabled state and its value.
// Tests call it after changing the model or clicking, to show that the two sides agree. It does
// not end the calling test when it fails, since the Qt Test macros return only from the function
// they stand in.
void DesignWindowTest::VerifyWidgetsShowTheForm() const {
  const DesignInputs& inputs = form_->Model().Inputs();
  for (const ControlSpec& spec : kControls) {
    const QWidget* widget = Widget(spec.id);
    QVERIFY2(widget->isEnabled() == form_->Model().Enabled(spec.id), spec.name().data());
    // VisitField calls the lambda that fits the type of the control's field: text for an edit,
    // bool for a check box, int for a choice.
    VisitField(spec, inputs,
               Overloaded{[&](const std::string& text) {
                            QCOMPARE(Edit(spec.id)->text(), QString::fromStdString(text));
                          },
                          [&](bool checked) {
                            QVERIFY2(qobject_cast<const QCheckBox*>(widget)->isChecked() == checked,
                                     spec.name().data());
                          },
                          [&](int index) {
                            // The model may hold an index that has no item, and the group then
                            // shows no selection. With three items, 0 to 2 are expected as they
                            // are, while -1 and 3 are both expected as -1.
                            const bool hasItem =
                                index >= 0 && index < static_cast<int>(spec.items.size());
                            QCOMPARE(Choice(spec.id)->SelectedIndex(), hasItem ? index : -1);
                          }});
    // A failing macro inside a visitor leaves only that lambda. Asking here stops the walk at the
    // first control that differs, so that one fault is not followed by a string of others.
    if (QTest::currentTestFailed()) return;
  }
  // This label is not among kControls, so the loop does not reach it, yet its text follows the
  // model too.
  QCOMPARE(form_->findChild<QLabel*>("MaxRoFLabel")->text(),
           QString::fromStdString(form_->Model().MaxRoFLabel()));
}

void DesignWindowTest::theWindowIsAsDesigned() {
  QCOMPARE(form_->objectName(), "Form1");
  QCOMPARE(form_->metaObject()->className(), "ferrovane::TForm1");
  QCOMPARE(form_->windowTitle(), "Ferrovane");
  QCOMPARE(form_->pos(), QPoint(45, 18));
  QCOMPARE(form_->size(), QSize(1277, 704));
  // The form's own font, else the first installed sans-serif of its measure.
  const QStringList families{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                             "Arial"};
  const QStringList installed = QFontDatabase::families();
  const auto family = std::ranges::find_if(
      families, [&](const QString& name) { return installed.contains(name, Qt::CaseInsensitive); });
  // The first family of the list that is installed, whatever its case, must be the form's only
  // one. With just Arial installed that is "Arial"; with none of the five the font keeps the whole
  // list.
  QCOMPARE(form_->font().families(), family == families.end() ? families : QStringList{*family});
  QCOMPARE(form_->font().pointSize(), 8);
  QCOMPARE(form_->palette().color(QPalette::Window), form_->palette().color(QPalette::Button));
  QVERIFY(form_->styleSheet().isEmpty());
}

// Takes the expected values from a default DesignInputs and the rest from the specs: caption, box,
// items and enabled state. The model is compared only at the end, so a form and a model that start
// out wrong in the same way would still be caught.
void DesignWindowTest::everyControlStartsAsDeclared() {
  const DesignInputs start;
  for (const ControlSpec& spec : kControls) {
    const QWidget* widget = Widget(spec.id);
    // Checked before anything else because the lines below dereference the pointer.
    QVERIFY2(widget, spec.name().data());
    QVERIFY2(widget->isEnabled() == spec.startsEnabled, spec.name().data());
    // A control that sits directly on the form has no group box as parent. The cast is then null,
    // and the spec must name an empty box.
    const auto* box = qobject_cast<const QGroupBox*>(widget->parentWidget());
    QCOMPARE(box ? box->title() : QString(), ToQString(spec.box()));
    VisitField(spec, start,
               Overloaded{[&](const std::string& text) {
                            const QLineEdit* edit = Edit(spec.id);
                            QVERIFY2(edit, spec.name().data());
                            QCOMPARE(edit->text(), QString::fromStdString(text));
                            // An edit does not hold its own caption; the label that has it as
                            // buddy does. An edit without such a label must have an empty caption
                            // in its spec.
                            const QLabel* label = BuddyLabel(edit);
                            QCOMPARE(label ? label->text() : QString(), ToQString(spec.caption()));
                          },
                          [&](bool checked) {
                            const auto* check = qobject_cast<const QCheckBox*>(widget);
                            QVERIFY2(check, spec.name().data());
                            QCOMPARE(check->text(), ToQString(spec.caption()));
                            QCOMPARE(check->isChecked(), checked);
                          },
                          [&](int index) {
                            const RadioGroup* group = Choice(spec.id);
                            QVERIFY2(group, spec.name().data());
                            QCOMPARE(group->title(), ToQString(spec.caption()));
                            QCOMPARE(group->ItemCount(), static_cast<int>(spec.items.size()));
                            for (std::size_t i = 0; i < spec.items.size(); ++i) {
                              QCOMPARE(group->ItemText(static_cast<int>(i)),
                                       ToQString(spec.items[i]));
                            }
                            QCOMPARE(group->SelectedIndex(), index);
                          }});
    if (QTest::currentTestFailed()) return;
  }
  // The loop only compares with the spec, so this states the fact by itself.
  // eachUserChangeReachesTheFormOnce needs this choice disabled at the start.
  QVERIFY(!Widget(ControlId::TargetingSoftware)->isEnabled());
  VerifyWidgetsShowTheForm();
}

void DesignWindowTest::labelsButtonsAndMemo() {
  for (const LabelText& expected : kLabels) {
    const auto* label = form_->findChild<QLabel*>(expected.name);
    QVERIFY2(label, expected.name);
    QCOMPARE(label->text(), expected.text);
    QCOMPARE(label->font().pointSize(), expected.pointSize);
  }
  // These long texts must wrap, which also decides how noTextIsClipped measures them: by the
  // height they need at their width.
  for (const char* name : {"Label9", "Label11", "Label12", "Label13"}) {
    QVERIFY(form_->findChild<QLabel*>(name)->wordWrap());
  }
  QStringList boxTitles;
  for (const QGroupBox* box : form_->findChildren<QGroupBox*>()) {
    // RadioGroup derives from QGroupBox, so findChildren returns the choices too, and they are
    // left out here.
    if (!qobject_cast<const RadioGroup*>(box)) boxTitles.append(box->title());
  }
  // Sorting both lists makes the order in which the boxes were created irrelevant, while a
  // missing, extra or doubled title still shows.
  boxTitles.sort();
  QStringList expectedTitles(std::begin(kGroupBoxes), std::end(kGroupBoxes));
  expectedTitles.sort();
  QCOMPARE(boxTitles, expectedTitles);

  QCOMPARE(Button("RandomButton")->text(), "Randomize");
  QCOMPARE(Button("RandomButton")->size(), QSize(105, 25));
  QCOMPARE(Button("DesignButton")->text(), "Design");
  QCOMPARE(Button("DesignButton")->size(), QSize(57, 41));

  const QPlainTextEdit* memo = Memo();
  QVERIFY(memo);
  // The memo fills the output region from edge to edge: 552 + 257 = 809.
  QCOMPARE(memo->geometry(), QRect(552, 168, 257, 441));
  QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QVERIFY(!memo->isReadOnly());
  QVERIFY(memo->toPlainText().isEmpty());
}

void DesignWindowTest::regionsHoldTheirControls() {
  // Uses left + width because QRect::right() is one less. For the memo that sum is 809, the
  // region's bound itself, where right() would give 808.
  const auto verifyWithin = [this](const QWidget* widget, Extent region, int right) {
    const QRect rect = InForm(widget);
    QVERIFY2(rect.left() >= region.left && rect.left() + rect.width() <= right,
             qPrintable(widget->objectName()));
  };
  for (const ControlSpec& spec : kControls) {
    const Extent region = kGroupRegions[spec.group];
    // Looks for an exception to the group's right bound. MuzzleBox, for one, may end at 210
    // instead of 209.
    const auto reach = std::ranges::find(kReaches, spec.id, &Reach::id);
    verifyWithin(Widget(spec.id), region,
                 reach == std::end(kReaches) ? region.right : reach->right);
  }
  for (const NamedPlace& place : kOtherPlaces) {
    const auto* widget = form_->findChild<QWidget*>(place.name);
    QVERIFY2(widget, place.name);
    verifyWithin(widget, place.region, place.region.right);
  }
}

void DesignWindowTest::nothingOverlapsOrLeavesTheClientArea() {
  // Compares each pair once, in form coordinates. Rectangles that merely touch do not intersect,
  // so controls may sit edge to edge.
  const auto verifyApart = [this](const QList<QWidget*>& widgets) {
    for (qsizetype i = 0; i < widgets.size(); ++i) {
      for (qsizetype j = i + 1; j < widgets.size(); ++j) {
        QVERIFY2(!InForm(widgets[i]).intersects(InForm(widgets[j])),
                 qPrintable(widgets[i]->objectName() + " / " + widgets[j]->objectName() + " " +
                            widgets[i]->metaObject()->className()));
      }
    }
  };
  // Direct children only, since a group box would otherwise be found to overlap its own members.
  // Those are checked box by box below.
  const QList<QWidget*> onForm = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  verifyApart(onForm);
  for (const QWidget* widget : onForm) {
    QVERIFY2(kClientArea.contains(widget->geometry()), qPrintable(widget->objectName()));
  }
  for (const QGroupBox* box : form_->findChildren<QGroupBox*>()) {
    // The style decides where the title goes, so it is asked with an option filled in like the one
    // the box would paint with.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The members of the box: the widgets in it, or the items of a choice.
    QList<std::pair<QString, QRect>> members;
    for (const QWidget* member : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      members.append({member->objectName(), member->geometry()});
    // The group draws its items itself, so the search for child widgets does not find them. Their
    // rectangles are in the group's coordinates, as is the geometry of child widgets, so both can
    // go in one list.
    if (const auto* choice = qobject_cast<const RadioGroup*>(box)) {
      for (int i = 0; i < choice->ItemCount(); ++i)
        members.append({choice->ItemText(i), choice->ItemRect(i)});
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
      const auto& [name, rect] = members[i];
      // A member must lie wholly inside its box and start below the last row of the title.
      QVERIFY2(box->rect().contains(rect) && rect.top() > title.bottom(),
               qPrintable(box->title() + ": " + name));
      for (qsizetype j = i + 1; j < members.size(); ++j) {
        QVERIFY2(!rect.intersects(members[j].second),
                 qPrintable(box->title() + ": " + name + " / " + members[j].first));
      }
    }
  }
  // The inputs once more in form coordinates, now across the borders of their boxes: the passes
  // above compare only widgets with the same parent.
  QList<QWidget*> inputs;
  for (const ControlSpec& spec : kControls) inputs.append(Widget(spec.id));
  verifyApart(inputs);
}

// Measures each text with its widget's own font against the room the style leaves for it, so the
// result depends on the fonts and style of the machine that runs it.
void DesignWindowTest::noTextIsClipped() {
  for (const QAbstractButton* button : form_->findChildren<QAbstractButton*>()) {
    const QFontMetrics metrics(button->font());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QRect text;
    if (qobject_cast<const QCheckBox*>(button)) {
      // The style's contents area leaves out the indicator, so only the room beside it counts for
      // the text.
      text = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else {
      // A push button loses the style's margin on both sides. With a margin of 4, the 57 pixels of
      // DesignButton leave 49 for its text.
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
      text = button->rect().adjusted(margin, 0, -margin, 0);
    }
    QVERIFY2(metrics.horizontalAdvance(button->text()) <= text.width() &&
                 metrics.height() <= button->height(),
             qPrintable(button->text()));
  }
  for (const RadioGroup* choice : form_->findChildren<RadioGroup*>()) {
    const QFontMetrics metrics(choice->font());
    for (int i = 0; i < choice->ItemCount(); ++i) {
      QStyleOptionButton option;
      // The group fills the option for the item, so the text and rectangle measured are the ones
      // it uses itself.
      choice->InitItemOption(i, option);
      const QRect text =
          choice->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, choice);
      QVERIFY2(metrics.horizontalAdvance(option.text) <= text.width() &&
                   metrics.height() <= option.rect.height(),
               qPrintable(option.text));
    }
  }
  const auto verifyLabels = [this] {
    for (const QLabel* label : form_->findChildren<QLabel*>()) {
      const QSize size = label->size();
      // A wrapping label fits if the height it needs at its present width is there. A label of one
      // line must have room for its size hint in both directions.
      const bool fits = label->wordWrap() ? label->heightForWidth(size.width()) <= size.height()
                                          : label->sizeHint().width() <= size.width() &&
                                                label->sizeHint().height() <= size.height();
      QVERIFY2(fits, qPrintable(label->text()));
    }
  };
  verifyLabels();
  // MaxRoFLabel takes its text from the model, so the labels are measured again under each
  // generator from 0 to 6 and not only as they start.
  for (int generator = 0; generator < 7; ++generator) {
    form_->Model().SetChoice(ControlId::GeneratorBox, generator);
    verifyLabels();
  }
  for (const QGroupBox* box : form_->findChildren<QGroupBox*>()) {
    const QFontMetrics metrics(box->font());
    // Asks for 8 pixels beyond the title's own width, so that a title 92 wide needs a box of at
    // least 100.
    QVERIFY2(metrics.horizontalAdvance(box->title()) + 8 <= box->width(), qPrintable(box->title()));
  }
  for (const QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
    // Asks for 4 pixels beyond the height of the font: one that is 13 high needs an edit of at
    // least 17.
    QVERIFY2(QFontMetrics(edit->font()).height() + 4 <= edit->height(),
             qPrintable(edit->objectName()));
  }
}

// The expected order is that of kControls followed by the two buttons and the memo, so moving a
// spec in that table also moves its tab stop.
void DesignWindowTest::tabOrderFollowsTheForm() {
  QStringList expected;
  for (const ControlSpec& spec : kControls) expected.append(ToQString(spec.name()));
  expected << "RandomButton"
           << "DesignButton"
           << "StatblockMemo";
  QStringList visited;
  // The focus chain is a ring through every widget of the window, so the walk ends when it is back
  // at the form.
  for (QWidget* widget = form_->nextInFocusChain(); widget != form_.get();
       widget = widget->nextInFocusChain()) {
    // Labels, boxes and inner widgets are in the chain too; only those that accept Tab are stops.
    // A choice counts as one stop, however many items it has.
    if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
    visited.append(widget->objectName());
  }
  QCOMPARE(visited, expected);
}

void DesignWindowTest::designAtStartUpStopsAfterTheHeader() {
  QTest::mouseClick(Button("DesignButton"), Qt::LeftButton);
  // With the name still empty the header starts with the blank that would follow it. The line is
  // written before the run reads the damage, so it stays when the run stops.
  QCOMPARE(MemoLines(), QStringList{" (TL10)"});
  QCOMPARE(errors_, QStringList{"'' is not a valid floating point value."});
  // The window stays usable: the next run goes through.
  Retype(Edit(ControlId::DamEdit), "2");
  QTest::mouseClick(Button("DesignButton"), Qt::LeftButton);
  QVERIFY(MemoLines().size() > 1);
}

void DesignWindowTest::aDesignEnteredThroughTheWidgets() {
  QTest::keyClicks(Edit(ControlId::NameEdit), "Zap Mk II");
  QTest::keyClicks(Edit(ControlId::DamEdit), "3.5");
  // Retype is needed where the edit already holds text: TL starts at 10, so typing alone would add
  // to that.
  Retype(Edit(ControlId::TLEdit), "11");
  ClickItem(ControlId::BeamTypeBox, 0);
  ClickItem(ControlId::ConfigurationBox, 1);
  ClickItem(ControlId::FocalArrayBox, 3);
  ClickItem(ControlId::GeneratorBox, 4);
  Retype(Edit(ControlId::RoFEdit), "3");
  ClickFlag(ControlId::BipodBox);
  ClickFlag(ControlId::PulseLaser);
  // This box starts checked, so the single click clears it, and the expected inputs say false.
  ClickFlag(ControlId::IronSightsBox);
  ClickItem(ControlId::StylingBox, 2);

  // Built from the defaults by hand and not read from the form, so that it can show a click that
  // landed on the wrong control.
  DesignInputs expected;
  expected.NameEdit = "Zap Mk II";
  expected.DamEdit = "3.5";
  expected.TLEdit = "11";
  expected.BeamTypeBox = 0;
  expected.ConfigurationBox = 1;
  expected.FocalArrayBox = 3;
  expected.GeneratorBox = 4;
  expected.RoFEdit = "3";
  expected.BipodBox = true;
  expected.PulseLaser = true;
  expected.IronSightsBox = false;
  expected.StylingBox = 2;
  // Comparing the written designs covers the fields nobody touched as well, as far as the file
  // holds them, so a click with a side effect on another field fails here.
  QCOMPARE(WriteDesignFile(form_->Model().Inputs()), WriteDesignFile(expected));

  QTest::mouseClick(Button("DesignButton"), Qt::LeftButton);
  const Statblock statblock = RunDesign(expected);
  QCOMPARE(MemoLines(), ToLines(statblock.lines));
  QCOMPARE(MemoLines().value(0), "Zap Mk II (TL11)");
  // The window adds a full stop to the run's error. A run without an error must present no message
  // at all.
  QCOMPARE(errors_,
           statblock.error ? QStringList{ToQString(*statblock.error) + "."} : QStringList());
}

void DesignWindowTest::aSecondRunReplacesTheFirst() {
  // Changes the name and the configuration between two runs and compares the whole memo each time,
  // so lines left over from the first run would show even if they did not contain its name.
  DesignForm& model = form_->Model();
  model.SetText(ControlId::DamEdit, "4");
  model.SetChoice(ControlId::BeamTypeBox, 2);
  model.SetText(ControlId::NameEdit, "First");
  form_->DesignButtonClick();
  QCOMPARE(MemoLines(), ToLines(RunDesign(model.Inputs()).lines));
  model.SetText(ControlId::NameEdit, "Second");
  model.SetChoice(ControlId::ConfigurationBox, 4);
  form_->DesignButtonClick();
  QCOMPARE(MemoLines(), ToLines(RunDesign(model.Inputs()).lines));
  QVERIFY(!Memo()->toPlainText().contains("First"));
}

void DesignWindowTest::theMemoIsEditable() {
  form_->Model().SetText(ControlId::DamEdit, "2");
  form_->DesignButtonClick();
  QPlainTextEdit* memo = Memo();
  // Typing goes in at the cursor, so it is moved to the end first, where the check looks for the
  // note.
  memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(memo, "my note");
  QVERIFY(memo->toPlainText().endsWith("my note"));
}

void DesignWindowTest::eachUserChangeReachesTheFormOnce() {
  // Counts changes of value per control. Operator [] makes an entry only when a change arrives, so
  // a control that reported nothing has no entry, and the comparison below also fails on any
  // control that should have kept quiet.
  std::map<ControlId, int> changes;
  form_->Model().Subscribe([&changes](const FormChange& change) {
    if (change.what == FormChange::What::Value) ++changes[change.id];
  });
  // Each key is a change of its own, so two letters make two.
  QTest::keyClicks(Edit(ControlId::NameEdit), "Ab");
  ClickFlag(ControlId::BipodBox);
  ClickItem(ControlId::BeamTypeBox, 2);
  ClickItem(ControlId::BeamTypeBox, 2);        // already selected: no change
  ClickItem(ControlId::TargetingSoftware, 2);  // disabled: no change
  const std::map<ControlId, int> expected{
      {ControlId::NameEdit, 2}, {ControlId::BipodBox, 1}, {ControlId::BeamTypeBox, 1}};
  QVERIFY(changes == expected);
  QCOMPARE(form_->Model().Inputs().NameEdit, "Ab");
  QVERIFY(form_->Model().Inputs().BipodBox);
  QCOMPARE(form_->Model().Inputs().BeamTypeBox, 2);
  QCOMPARE(form_->Model().Inputs().TargetingSoftware, 0);
}

// Each key goes from the edit to the model, which tells the window of the change. If that answer
// set the text again, the cursor would jump to the end after the X and the result would be XAbY.
void DesignWindowTest::typingInsideAnEditKeepsTheCursor() {
  QLineEdit* edit = Edit(ControlId::NameEdit);
  QTest::keyClicks(edit, "Ab");
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, "XY");
  QCOMPARE(edit->text(), "XYAb");
  QCOMPARE(form_->Model().Inputs().NameEdit, "XYAb");
}

void DesignWindowTest::theWidgetsFollowTheForm() {
  DesignForm& model = form_->Model();
  model.SetChoice(ControlId::BeamTypeBox, 5);
  // The leading blank must reach the edit as it is: text is shown as stored, not trimmed.
  model.SetText(ControlId::CellTL, " 9");
  model.SetFlag(ControlId::RGPalm, false);
  VerifyWidgetsShowTheForm();
  model.SetChoice(ControlId::BeamTypeBox, -1);
  QCOMPARE(Choice(ControlId::BeamTypeBox)->SelectedIndex(), -1);
  // After showing none, a click selects again.
  ClickItem(ControlId::BeamTypeBox, 1);
  QCOMPARE(model.Inputs().BeamTypeBox, 1);
  QCOMPARE(Choice(ControlId::BeamTypeBox)->SelectedIndex(), 1);
  model.SetFlag(ControlId::HUDLinkBox, false);
  VerifyWidgetsShowTheForm();
  // Fixed seeds make a failure repeatable, and each random weapon moves many controls at once.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    model.Randomize(seed);
    VerifyWidgetsShowTheForm();
  }
}

// Randomize shows the random weapon at once and leaves the memo alone; the
// next Design writes the random weapon's statblock.
void DesignWindowTest::randomizeShowsTheFormAndKeepsTheMemoUntilDesign() {
  // A text that no run would write, so that any touch by Randomize shows.
  Memo()->setPlainText("kept");
  QTest::mouseClick(Button("RandomButton"), Qt::LeftButton);
  QCOMPARE(Memo()->toPlainText(), "kept");
  VerifyWidgetsShowTheForm();
  QVERIFY(errors_.isEmpty());

  QTest::mouseClick(Button("DesignButton"), Qt::LeftButton);
  // The weapon is random, so the expected result is worked out afterwards from the inputs the form
  // now holds. A run that stops with an error is accepted as long as the window shows the same
  // one.
  const Statblock randomized = RunDesign(form_->Model().Inputs());
  QCOMPARE(MemoLines(), ToLines(randomized.lines));
  QCOMPARE(errors_,
           randomized.error ? QStringList{ToQString(*randomized.error) + "."} : QStringList());
}

// Randomize writes the damage as the user's locale writes numbers, so that
// the run reads it back.
void DesignWindowTest::randomDamageReadsBackUnderADecimalComma() {
  const QLocale before;
  // Set before the form below is built, so that both its construction and its runs happen under
  // the decimal comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TForm1 form;
  QStringList errors;
  form.SetErrorPresenter([&errors](const QString& message) { errors.append(message); });
  bool commaSeen = false;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    form.Model().Randomize(seed);
    form.Model().SetChoice(ControlId::BeamTypeBox, 0);
    // At least one seed must give a damage with a comma, or the test would pass without having
    // tried one.
    commaSeen = commaSeen || form.Model().Inputs().DamEdit.find(',') != std::string::npos;
    form.DesignButtonClick();
  }
  // Put back before the checks: a failing check returns at once, and later tests would then run
  // under the German locale.
  QLocale::setDefault(before);
  QVERIFY(commaSeen);
  QCOMPARE(errors, QStringList{});
}

// The error box runs its own event loop inside `action`, so nothing after that call can answer it.
// The timer ticks within that loop, shows the box to `look` and then clicks OK, which lets
// `action` return. If no box appears, the timer ends with this function and `look` is never
// called.
void DesignWindowTest::AnswerErrorBox(const std::function<void()>& action,
                                      const std::function<void(QMessageBox&)>& look) {
  QTimer answer;
  connect(&answer, &QTimer::timeout, this, [&look] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A tick may come before the box is up; it does nothing, and the next one, 10 milliseconds
    // later, tries again.
    if (!box || !box->isVisible()) return;
    look(*box);
    box->button(QMessageBox::Ok)->click();
  });
  answer.start(10);
  const ExpectedModalBoxes expected;
  action();
}

void DesignWindowTest::theErrorBoxShowsTheMessage() {
  TForm1 form;  // with the platform's own error box
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QString seen;
  AnswerErrorBox([&form] { form.DesignButtonClick(); },
                 [&seen](QMessageBox& box) {
                   // Title, text, icon and buttons are joined into one string, so a single
                   // comparison covers them all. It stays empty, and so fails, if no box was seen.
                   seen = QStringList{box.windowTitle(), box.text(), QString::number(box.icon()),
                                      QString::number(box.standardButtons())}
                              .join(u'|');
                 });
  QCOMPARE(seen,
           QStringList({QGuiApplication::applicationDisplayName(),
                        "'' is not a valid floating point value.",
                        QString::number(QMessageBox::Critical), QString::number(QMessageBox::Ok)})
               .join(u'|'));
  // The header written before the stop is still there once the box has been answered.
  QCOMPARE(form.findChild<QPlainTextEdit*>("StatblockMemo")->toPlainText(), " (TL10)");
}

void DesignWindowTest::theErrorBoxWrapsALongMessageAndGivesTheFocusBack() {
  TForm1 form;
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // One word of 400 characters, then words to break between; markup stays text.
  const QString damage = QString(400, u'9') + " <b>" + QString("x ").repeated(60);
  form.Model().SetText(ControlId::DamEdit, damage.toStdString());
  auto* edit = form.findChild<QLineEdit*>("DamEdit");
  // The edit has the focus before the run, so that the last check can tell that it came back.
  edit->setFocus();
  QString text;
  QRect frame;
  QRect screen;
  AnswerErrorBox([&form] { form.DesignButtonClick(); },
                 [&](QMessageBox& box) {
                   text = box.text();
                   frame = box.frameGeometry();
                   screen = box.screen()->availableGeometry();
                   QCOMPARE(box.textFormat(), Qt::PlainText);
                 });
  const QString message = "'" + damage + "' is not a valid floating point value.";
  // Empty text would mean that `look` never saw a box, and the checks on the lines would then say
  // nothing.
  QVERIFY(!text.isEmpty());
  // Wrapping may turn blanks into line breaks and break inside a long word, but must not lose or
  // change any other character. Both sides are therefore compared without blanks and breaks.
  QCOMPARE(QString(text).remove(u'\n').remove(u' '), QString(message).remove(u' '));
  for (const QString& line : text.split(u'\n')) {
    // No line is longer than 60 characters or has a blank at either end. The long word with its
    // opening quote is 401 characters, so it alone takes at least 7 lines.
    QVERIFY2(line.size() <= 60 && !line.startsWith(u' ') && !line.endsWith(u' '), qPrintable(line));
  }
  QVERIFY2(frame.width() <= screen.width(), qPrintable(QString::number(frame.width())));
  // The focus comes back through window events after the box closes, so this waits for it instead
  // of checking at once.
  QTRY_VERIFY(edit->hasFocus());
}

void DesignWindowTest::tabLeavesTheMemoWhichKeepsItsShortcuts() {
  // A widget has the focus only while its window is active, so the checks on focus would fail
  // without this wait.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->Model().SetText(ControlId::DamEdit, "2");
  form_->DesignButtonClick();
  const QString statblock = Memo()->toPlainText();
  Memo()->setFocus();
  QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), statblock);
  // In a plain text edit Tab can also type a tab character. The text is compared again below to
  // show that it only moved the focus.
  QTest::keyClick(Memo(), Qt::Key_Tab);
  QVERIFY(!Memo()->hasFocus());
  QCOMPARE(Memo()->toPlainText(), statblock);
  Memo()->setFocus();
  // Going back from the memo leads to DesignButton, the stop before it in the order that
  // tabOrderFollowsTheForm checks.
  QTest::keyClick(Memo(), Qt::Key_Backtab);
  QVERIFY(Button("DesignButton")->hasFocus());
}

// Both Enter keys are tried because Qt gives them different key codes. The values travel as plain
// ints and are cast back where the key is pressed.
void DesignWindowTest::enterPressesTheFocusedButton_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void DesignWindowTest::enterPressesTheFocusedButton() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->Model().SetText(ControlId::DamEdit, "2");
  const auto press = [&](const char* name) {
    Button(name)->setFocus();
    QTest::keyClick(Button(name), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  };
  press("DesignButton");
  QCOMPARE(MemoLines(), ToLines(RunDesign(form_->Model().Inputs()).lines));
  press("RandomButton");
  QVERIFY(form_->Model().Inputs().DamEdit != "2");
}

void DesignWindowTest::closingTheWindowEndsTheProgram() {
  form_->Model().SetText(ControlId::DamEdit, "2");
  form_->DesignButtonClick();
  bool timedOut = false;
  // A timer of zero fires once the event loop runs, so the close happens inside exec() and not
  // before it.
  QTimer::singleShot(0, form_.get(), &QWidget::close);
  // If closing did not end the loop, exec() would never return. After 5 seconds this ends it with
  // code 1, so the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  connect(&watchdog, &QTimer::timeout, this, [&timedOut] {
    timedOut = true;
    QCoreApplication::exit(1);
  });
  watchdog.start(5000);
  // Code 0 comes from the application quitting when its last window closes; the watchdog would
  // give 1.
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!timedOut);
  QVERIFY(!form_->isVisible());
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::DesignWindowTest)
#include "design_window_test.moc"
