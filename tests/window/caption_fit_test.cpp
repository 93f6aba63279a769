// The design window in whatever sans font the desktop has: run once on the
// platform's own fonts and once each with Liberation Sans and DejaVu Sans as
// the only sans font (FERROVANE_EXPECTED_FAMILY names the family the form
// then takes). Every caption's text fits its room, no two controls overlap,
// and where the form's own fonts are installed the form keeps its layout.

#include "window/caption_fit.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"
#include "window/form_layout.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

// The form's client area, and the room a caption keeps from a box's frame.
constexpr QRect kClientArea{0, 0, 1277 - 16, 704 - 39};
constexpr int kFrameAir = 1;

bool InBox(const QWidget* widget) {
  return qobject_cast<const QGroupBox*>(widget->parentWidget()) != nullptr;
}

// Each caption that does not fit, with its text's advance and its room.
QStringList Misfits(const TForm1& form) {
  QStringList misfits;
  const auto check = [&misfits](const QString& text, int advance, int room) {
    if (advance > room) misfits.append(QString("%1 (%2 > %3)").arg(text).arg(advance).arg(room));
  };
  for (const QCheckBox* box : form.findChildren<QCheckBox*>()) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    check(box->text(), QFontMetrics(box->font()).horizontalAdvance(box->text()),
          room.width() - (InBox(box) ? kFrameAir : 0));
  }
  for (const RadioGroup* choice : form.findChildren<RadioGroup*>()) {
    for (int i = 0; i < choice->ItemCount(); ++i) {
      QStyleOptionButton option;
      choice->InitItemOption(i, option);
      const QRect room =
          choice->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, choice);
      check(option.text, QFontMetrics(choice->font()).horizontalAdvance(option.text),
            room.width() - kFrameAir);
    }
  }
  for (const QGroupBox* box : form.findChildren<QGroupBox*>()) {
    check(box->title(), QFontMetrics(box->font()).horizontalAdvance(box->title()),
          box->width() - 8);
  }
  for (const QPushButton* button : form.findChildren<QPushButton*>()) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    check(button->text(), QFontMetrics(button->font()).horizontalAdvance(button->text()),
          button->width() - 2 * margin);
  }
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (label->wordWrap()) {
      check(label->text(), label->heightForWidth(label->width()), label->height());
    } else {
      check(label->text(), label->sizeHint().width(), label->width());
    }
  }
  return misfits;
}

// Each pair of overlapping controls, and each control out of its room.
QStringList Overlaps(const TForm1& form) {
  QStringList overlaps;
  const auto apart = [&overlaps](const QList<std::pair<QString, QRect>>& places) {
    for (qsizetype i = 0; i < places.size(); ++i) {
      for (qsizetype j = i + 1; j < places.size(); ++j) {
        if (places[i].second.intersects(places[j].second))
          overlaps.append(places[i].first + " / " + places[j].first);
      }
    }
  };
  QList<std::pair<QString, QRect>> onForm;
  for (const QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    onForm.append({widget->objectName(), widget->geometry()});
    if (!kClientArea.contains(widget->geometry())) overlaps.append(widget->objectName() + " out");
  }
  apart(onForm);
  for (const QGroupBox* box : form.findChildren<QGroupBox*>()) {
    QList<std::pair<QString, QRect>> members;
    for (const QWidget* member : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      members.append({member->objectName(), member->geometry()});
      if (!box->rect().contains(member->geometry()))
        overlaps.append(member->objectName() + " out of " + box->title());
    }
    if (const auto* choice = qobject_cast<const RadioGroup*>(box)) {
      for (int i = 0; i < choice->ItemCount(); ++i) {
        members.append({choice->ItemText(i), choice->ItemRect(i)});
        if (!box->rect().contains(choice->ItemRect(i)))
          overlaps.append(choice->ItemText(i) + " out of " + box->title());
      }
    }
    apart(members);
  }
  return overlaps;
}

}  // namespace

class CaptionFitTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void everyCaptionFitsAndNothingOverlaps();
  void theFormsOwnFontKeepsTheLayout();
};

void CaptionFitTest::everyCaptionFitsAndNothingOverlaps() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QString expected = qEnvironmentVariable("FERROVANE_EXPECTED_FAMILY");
  if (!expected.isEmpty()) QCOMPARE(QFontInfo(form.font()).family(), expected);
  qInfo("The form's font: %s", qPrintable(QFontInfo(form.font()).family()));
  QCOMPARE(Misfits(form).join("; "), QString());
  QCOMPARE(Overlaps(form).join("; "), QString());
}

void CaptionFitTest::theFormsOwnFontKeepsTheLayout() {
  TForm1 form;
  if (QFontInfo(form.font()).family() != "Liberation Sans") QSKIP("not the form's own font");
  // Every control stands where the layout puts it, in the form's font.
  for (const ControlPlace& place : ControlPlaces()) {
    const auto* widget = form.findChild<QWidget*>(ToQString(Spec(place.id).name()));
    QCOMPARE(widget->geometry(), place.rect);
  }
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    QVERIFY2(widget->font().stretch() == QFont::AnyStretch ||
                 widget->font().stretch() == QFont::Unstretched,
             qPrintable(widget->objectName()));
  }
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::CaptionFitTest)
#include "caption_fit_test.moc"
#include "window/qt_text.h"
