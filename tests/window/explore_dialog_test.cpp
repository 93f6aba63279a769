// Design > Explore Variants: the variants of one or two controls as a table
// and a chart (drawn by the chart library beside the program) in the form's
// words, every line apart and named in a legend that reads whole, sharing
// the dialog's growth; a variant applied to the form as one step, onto the
// form as it stands once the results are out of date; a bad row named.

#include "window/explore_dialog.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>

#include "design/run_design.h"
#include "window/main_window.h"
#include "window/variant_chart.h"
#include "window_test_fixture.h"

namespace ferrovane {

class ExploreDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    BuildMainWindow();
    QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
  }
  void cleanup() { DropMainWindow(); }

  void twoControlsGiveATableAndALineForEachValue();
  void aVariantPickedIsAppliedAsOneStep();
  void aBadRowIsNamed();
  void theChartSpeaksTheFormsWordsAndDrawsEveryLineApart();
  void wholeNumbersTickAtWholeNumbers();
  void theChartSharesTheDialogsGrowth();
  void aTooltipStaysWhileThePointerRests();
  void resultsOfAChangedFormAreMarkedAndApplyKeepsTheChange();
  void closingStopsTheRunAndAGoneDialogIsHandedNothing();

 private:
  ExploreDialog& Explore(const QStringList& axes) {
    ExploreDialog* explorer = window_->Explorer();
    explorer->SetVaried(axes);
    QSignalSpy explored(explorer, &ExploreDialog::explored);
    [&] {
      QVERIFY(explorer->Explore());
      QVERIFY(explored.wait(30000));
    }();
    return *explorer;
  }
  static QChart& Drawn(ExploreDialog& explorer) {
    return *explorer.findChild<QChartView*>("VariantChart")->chart();
  }
  static QValueAxis* Axis(ExploreDialog& explorer, Qt::Orientation orientation) {
    return qobject_cast<QValueAxis*>(Drawn(explorer).axes(orientation).front());
  }
};

void ExploreDialogTest::twoControlsGiveATableAndALineForEachValue() {
  ExploreDialog& explorer = Explore({"DamEdit=1..10", "GeneratorBox=all"});
  QCOMPARE(explorer.VariantCount(), 70);
  const VariantChart* chart = explorer.Chart();
  QVERIFY2(chart, qPrintable(explorer.Status()));
  // The first line is the 10-second charge's, its first point 1 die: the
  // weight of that design as its statblock shows it.
  DesignInputs first = window_->Form().Model().ForFile();
  first.DamEdit = "1";
  first.GeneratorBox = 0;
  const Statblock statblock = RunDesign(first);
  QCOMPARE(chart->PointText(0, 0), QStringLiteral("Generator 10-second Charge, Damage 1: Weight %1")
                                       .arg(*statblock.values.weight));
  explorer.SetChartStat("Cost");
  QCOMPARE(
      chart->PointText(0, 0),
      QStringLiteral("Generator 10-second Charge, Damage 1: Cost %1").arg(*statblock.values.cost));
}

void ExploreDialogTest::aVariantPickedIsAppliedAsOneStep() {
  DesignForm& form = window_->Form().Model();
  const DesignInputs before = form.Inputs();
  ExploreDialog& explorer = Explore({"DamEdit=1..10"});
  explorer.Apply(4);
  QCOMPARE(form.Inputs().DamEdit, std::string("5"));
  DesignInputs expected = before;
  expected.DamEdit = "5";
  QVERIFY(form.Inputs() == expected);
  form.Undo();
  QVERIFY(form.Inputs() == before);
}

void ExploreDialogTest::aBadRowIsNamed() {
  ExploreDialog* explorer = window_->Explorer();
  explorer->SetVaried({"DamEdit=10..1"});
  QVERIFY(!explorer->Explore());
  QVERIFY2(explorer->Status().contains("DamEdit"), qPrintable(explorer->Status()));
  QVERIFY(!explorer->Running());
}

void ExploreDialogTest::theChartSpeaksTheFormsWordsAndDrawsEveryLineApart() {
  ExploreDialog& explorer = Explore({"DamEdit=1..10", "BeamTypeBox=all"});
  explorer.resize(900, 680);
  explorer.show();
  QVERIFY(QTest::qWaitForWindowExposed(&explorer));
  QChart& chart = Drawn(explorer);
  QCOMPARE(chart.title(), QString("Weight by Damage, a line for each Beam Type"));
  QCOMPARE(Axis(explorer, Qt::Horizontal)->titleText(), QString("Damage (dice)"));
  QCOMPARE(Axis(explorer, Qt::Vertical)->titleText(), QString("Weight (lbs)"));
  auto* table = explorer.findChild<QTableWidget*>("VariantTable");
  QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Damage (varied)"));
  QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Beam Type (varied)"));
  QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Damage"));
  // A line for each beam, each in a colour of its own.
  const QList<QAbstractSeries*> lines = chart.series();
  QVERIFY(lines.size() > 20);
  QSet<QRgb> colours;
  for (QAbstractSeries* line : lines)
    colours.insert(qobject_cast<QLineSeries*>(line)->color().rgb());
  QCOMPARE(colours.size(), lines.size());
  // The legend names every line whole, beside the plot.
  auto* legend = explorer.findChild<QListWidget*>("ChartLegend");
  QVERIFY(legend->isVisible());
  QCOMPARE(legend->count(), lines.size());
  for (int i = 0; i < legend->count(); ++i) {
    QCOMPARE(legend->item(i)->text(), lines[i]->name());
    QVERIFY2(legend->visualItemRect(legend->item(i)).width() <= legend->viewport()->width(),
             qPrintable(lines[i]->name()));
  }
  QVERIFY(
      !legend->geometry().intersects(explorer.findChild<QChartView*>("VariantChart")->geometry()));
  // One line needs no legend.
  Explore({"DamEdit=1..10"});
  QVERIFY(!legend->isVisible());
}

void ExploreDialogTest::wholeNumbersTickAtWholeNumbers() {
  struct Case {
    const char* axis;
    const char* stat;
    bool wholeX;
    bool wholeY;
  };
  for (const Case& c :
       {Case{"TLEdit=9..12", "Shots", true, true}, Case{"DamEdit=1..10", "Weight", true, false},
        Case{"DamEdit=1..3:0.5", "Cost", false, true}}) {
    ExploreDialog& explorer = Explore({c.axis});
    explorer.SetChartStat(c.stat);
    for (const auto& [orientation, whole] :
         {std::pair{Qt::Horizontal, c.wholeX}, std::pair{Qt::Vertical, c.wholeY}}) {
      const QValueAxis* axis = Axis(explorer, orientation);
      QCOMPARE(axis->tickType() == QValueAxis::TicksDynamic, whole);
      if (!whole) continue;
      QCOMPARE(axis->labelFormat(), QString("%.0f"));
      QVERIFY(axis->tickInterval() >= 1 &&
              axis->tickInterval() == std::floor(axis->tickInterval()));
      QCOMPARE(axis->tickAnchor(), std::ceil(axis->min()));
    }
  }
}

void ExploreDialogTest::theChartSharesTheDialogsGrowth() {
  ExploreDialog& explorer = Explore({"DamEdit=1..10", "GeneratorBox=all"});
  const QRect area = explorer.screen()->availableGeometry();
  explorer.resize(700, 450);
  explorer.show();
  QVERIFY(QTest::qWaitForWindowExposed(&explorer));
  auto* view = explorer.findChild<QChartView*>("VariantChart");
  auto* table = explorer.findChild<QTableWidget*>("VariantTable");
  const int chart = view->height();
  const int rows = table->height();
  QVERIFY(area.height() > 700);
  explorer.resize(700, 700);
  // Each takes a good share of the 250 pixels more.
  QTRY_VERIFY(view->height() > chart + 60);
  QVERIFY(table->height() > rows + 60);
}

void ExploreDialogTest::aTooltipStaysWhileThePointerRests() {
  ExploreDialog& explorer = Explore({"DamEdit=1..10"});
  explorer.show();
  QVERIFY(QTest::qWaitForWindowExposed(&explorer));
  auto* view = explorer.findChild<QChartView*>("VariantChart");
  auto* line = qobject_cast<QLineSeries*>(Drawn(explorer).series().front());
  QCursor::setPos(view->mapToGlobal(view->rect().center()));
  emit line->hovered(line->at(0), true);
  const QString text = explorer.Chart()->PointText(0, 0);
  QTRY_COMPARE(QToolTip::text(), text);
  // The pointer leaving the line's hover without moving keeps the tip, and
  // so does the help event of a pointer at rest, which the chart's scene
  // answers by hiding every tooltip.
  emit line->hovered(line->at(0), false);
  const QPoint rest = view->viewport()->mapFromGlobal(QCursor::pos());
  QHelpEvent help(QEvent::ToolTip, rest, view->viewport()->mapToGlobal(rest));
  QApplication::sendEvent(view->viewport(), &help);
  QTest::qWait(1500);
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), text);
  QToolTip::hideText();
}

void ExploreDialogTest::resultsOfAChangedFormAreMarkedAndApplyKeepsTheChange() {
  TForm1& form = window_->Form();
  ExploreDialog& explorer = Explore({"DamEdit=1..10"});
  explorer.show();
  auto* mark = explorer.findChild<QLabel*>("OutOfDateLabel");
  QVERIFY(!explorer.OutOfDate() && !mark->isVisible());
  form.Model().SetText(ControlId::TLEdit, "12");
  QVERIFY(explorer.OutOfDate() && mark->isVisible());
  form.ClearMemo();
  explorer.Apply(4);
  QCOMPARE(form.Model().Inputs().DamEdit, std::string("5"));
  QCOMPARE(form.Model().Inputs().TLEdit, std::string("12"));
  QVERIFY(!form.MemoText().isEmpty() && !form.IsMemoOutOfDate());
}

void ExploreDialogTest::closingStopsTheRunAndAGoneDialogIsHandedNothing() {
  // Enough variants for a run of their own, beside the window.
  ExploreDialog* explorer = window_->Explorer();
  explorer->show();
  explorer->SetVaried({"DamEdit=1..100:0.001"});
  QSignalSpy explored(explorer, &ExploreDialog::explored);
  QVERIFY(explorer->Explore());
  QVERIFY(explorer->Running());
  explorer->close();
  QVERIFY(!explorer->Running());
  QVERIFY2(explorer->Status().startsWith("Stopped"), qPrintable(explorer->Status()));
  QTest::qWait(300);
  QCOMPARE(explored.count(), 0);
  QCOMPARE(explorer->VariantCount(), 0);
  // The window and its dialog go while a run goes on: it ends on its own
  // and its results reach no dialog (under the sanitizers, one that did
  // would be a use after free).
  QVERIFY(explorer->Explore());
  DropMainWindow();
  QTest::qWait(300);
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ExploreDialogTest)
#include "explore_dialog_test.moc"
