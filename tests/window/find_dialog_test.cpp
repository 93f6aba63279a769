// Design > Find a Design: a search from the window finds designs that meet
// its constraints, applies one to the form as one step, says what is wrong
// with a bad row, and stops on Cancel.

#include "window/find_dialog.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/design_search.h"
#include "design/run_design.h"
#include "window/main_window.h"
#include "window_test_fixture.h"

namespace ferrovane {

class FindDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    BuildMainWindow();
    QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
  }
  void cleanup() { DropMainWindow(); }

  void ctrlFOpensFind();
  void appliesTheBestDesignAsOneStep();
  void aBadRowIsNamedAndNothingRuns();
  void cancelStopsTheSearch();

 private:
  bool WaitFor(FindDialog& finder) {
    QSignalSpy finished(&finder, &FindDialog::finished);
    return finished.wait(30000);
  }
};

void FindDialogTest::ctrlFOpensFind() {
  QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
  auto* finder = window_->findChild<FindDialog*>("FindDialog");
  QVERIFY(finder);
  QTRY_VERIFY(finder->isVisible());
}

void FindDialogTest::appliesTheBestDesignAsOneStep() {
  DesignForm& form = window_->Form().Model();
  const DesignInputs before = form.Inputs();
  FindDialog* finder = window_->Finder();
  finder->SetVaried({"DamEdit=1..10", "GeneratorBox=all", "FocalArrayBox=all"});
  finder->SetConstraints({"Damage>=4d", "Shots>=20"});
  finder->SetObjective("Weight", false);
  QVERIFY(finder->Search());
  QVERIFY(WaitFor(*finder));
  QVERIFY2(finder->ResultCount() > 1, qPrintable(finder->Status()));
  finder->Apply(0);
  // The form holds a design whose statblock meets both figures.
  const Statblock applied = RunDesign(form.ForFile());
  QVERIFY(applied.Completed());
  std::string problem;
  for (const char* text : {"Damage>=4d", "Shots>=20"}) {
    const auto constraint = batch::ParseConstraint(text, problem);
    QVERIFY(constraint);
    QVERIFY2(batch::Holds(*constraint, applied.values), text);
  }
  // The second best is no lighter than the one applied.
  finder->Apply(1);
  const Statblock second = RunDesign(form.ForFile());
  QVERIFY(*second.values.weight >= *applied.values.weight);
  // Each Apply is one step: two undos bring back the design opened.
  form.Undo();
  QVERIFY(RunDesign(form.ForFile()).lines == applied.lines);
  form.Undo();
  QVERIFY(form.Inputs() == before);
}

void FindDialogTest::aBadRowIsNamedAndNothingRuns() {
  FindDialog* finder = window_->Finder();
  finder->SetVaried({"DamEdit=1..10"});
  finder->SetConstraints({"Weight<=heavy"});
  QVERIFY(!finder->Search());
  QVERIFY(!finder->Searching());
  QVERIFY2(finder->Status().contains("heavy"), qPrintable(finder->Status()));
  finder->SetConstraints({"Damage>=4d"});
  finder->SetVaried({"DamEdit=10..1"});
  QVERIFY(!finder->Search());
  QVERIFY2(finder->Status().contains("DamEdit"), qPrintable(finder->Status()));
  // No constraint can be met: the search says so.
  finder->SetVaried({"DamEdit=1..2"});
  finder->SetConstraints({"Damage>=40d"});
  QVERIFY(finder->Search());
  QVERIFY(WaitFor(*finder));
  QCOMPARE(finder->ResultCount(), 0);
  QVERIFY(finder->Status().startsWith("No design"));
}

void FindDialogTest::cancelStopsTheSearch() {
  FindDialog* finder = window_->Finder();
  finder->SetVaried({"DamEdit=1..100:0.00001"});
  finder->SetConstraints({"Damage>=4d"});
  QVERIFY(finder->Search());
  QVERIFY(finder->Searching());
  finder->Cancel();
  QVERIFY(WaitFor(*finder));
  QVERIFY(!finder->Searching());
  QVERIFY2(finder->Status().contains("Cancel"), qPrintable(finder->Status()));
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::FindDialogTest)
#include "find_dialog_test.moc"
