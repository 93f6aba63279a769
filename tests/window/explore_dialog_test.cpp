// Design > Explore Variants: the variants of one or two controls as a table
// and a chart (drawn by the chart library beside the program), a variant
// applied to the form as one step, a bad row named.

#include "window/explore_dialog.h"

#include <QSignalSpy>
#include <QStandardPaths>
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
  QCOMPARE(chart->PointText(0, 0),
           QStringLiteral("GeneratorBox 10-second Charge, DamEdit 1: Weight %1")
               .arg(*statblock.values.weight));
  explorer.SetChartStat("Cost");
  QCOMPARE(chart->PointText(0, 0),
           QStringLiteral("GeneratorBox 10-second Charge, DamEdit 1: Cost %1")
               .arg(*statblock.values.cost));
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

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ExploreDialogTest)
#include "explore_dialog_test.moc"
