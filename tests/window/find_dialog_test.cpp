// Design > Find a Design: a search from the window finds designs that meet
// its constraints, applies one to the form as one step (designed, and onto
// the form as it stands once the results are out of date), says what is
// wrong with a bad row or too many variants in the window's words, stops on
// Cancel, and keeps its results in view however many rows are added.

#include "window/find_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/design_search.h"
#include "batch/variant_axes.h"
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
  void aDialogGoneMidSearchIsHandedNothing();
  void resultsOfAChangedFormAreMarkedAndApplyKeepsTheChange();
  void tooManyVariantsAreSaidInTheWindowsWords();
  void aControlAddedCanVaryAndEveryItemHasItsCaption();
  void addingRowsKeepsTheResultsInView();

 private:
  bool WaitFor(FindDialog& finder) {
    QSignalSpy finished(&finder, &FindDialog::finished);
    return finished.wait(30000);
  }
  // A search of the dialog's rows as they stand, to its end.
  bool Searched(FindDialog& finder) { return finder.Search() && WaitFor(finder); }
  static QProgressBar& Progress(FindDialog& finder) {
    return *finder.findChild<QProgressBar*>("SearchProgress");
  }
  static bool CanApply(FindDialog& finder) {
    return finder.findChild<QPushButton*>("ApplyButton")->isEnabled();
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
  // By Cancel, and by closing the dialog.
  for (const bool close : {false, true}) {
    FindDialog* finder = window_->Finder();
    finder->show();
    finder->SetVaried({"DamEdit=1..10:0.00001"});
    finder->SetConstraints({"Damage>=4d"});
    QVERIFY(finder->Search());
    QVERIFY(finder->Searching());
    if (close) {
      finder->close();
    } else {
      finder->Cancel();
    }
    QVERIFY(WaitFor(*finder));
    QVERIFY(!finder->Searching());
    QVERIFY2(finder->Status().contains("Cancel"), qPrintable(finder->Status()));
    // The bar shows how far it went, never a search run whole.
    QVERIFY(Progress(*finder).value() < Progress(*finder).maximum());
  }
}

void FindDialogTest::aDialogGoneMidSearchIsHandedNothing() {
  FindDialog* finder = window_->Finder();
  finder->SetVaried({"DamEdit=1..10:0.00001"});
  finder->SetConstraints({"Damage>=4d"});
  QVERIFY(finder->Search());
  // The window and its dialog go while the search runs: the search stops on
  // its own, and its progress and result reach no dialog (under the
  // sanitizers, one that did would be a use after free).
  DropMainWindow();
  QTest::qWait(300);
}

void FindDialogTest::resultsOfAChangedFormAreMarkedAndApplyKeepsTheChange() {
  TForm1& form = window_->Form();
  FindDialog* finder = window_->Finder();
  finder->show();
  finder->SetVaried({"DamEdit=1..10", "GeneratorBox=all"});
  QVERIFY(Searched(*finder));
  QVERIFY(finder->ResultCount() > 0);
  auto* mark = finder->findChild<QLabel*>("OutOfDateLabel");
  QVERIFY(!finder->OutOfDate() && !mark->isVisible());
  // A result applied leaves the results those of the form: the form differs
  // from the one searched only in the controls varied.
  finder->Apply(0);
  QVERIFY(!finder->OutOfDate());
  finder->close();
  form.Model().SetText(ControlId::TLEdit, "12");
  window_->Finder()->show();
  QVERIFY(finder->OutOfDate() && mark->isVisible());
  QVERIFY(mark->text().startsWith("Out of date"));
  // Apply sets the varied controls onto the form as it stands, and the
  // design applied is designed.
  form.ClearMemo();
  const int last = finder->ResultCount() - 1;
  finder->Apply(last);
  const DesignInputs& applied = form.Model().Inputs();
  QCOMPARE(applied.TLEdit, std::string("12"));
  auto* results = finder->findChild<QTableWidget*>("SearchResults");
  QCOMPARE(ToQString(applied.DamEdit), results->item(last, 0)->text());
  QCOMPARE(ToQString(kGeneratorItems[std::size_t(applied.GeneratorBox)]),
           results->item(last, 1)->text());
  QVERIFY(!form.MemoText().isEmpty() && !form.IsMemoOutOfDate());
  // Searching again runs the form as it stands.
  QVERIFY(Searched(*finder));
  QVERIFY(!finder->OutOfDate() && !mark->isVisible());
}

void FindDialogTest::tooManyVariantsAreSaidInTheWindowsWords() {
  FindDialog* finder = window_->Finder();
  finder->show();
  QVERIFY(Searched(*finder));
  QVERIFY(finder->ResultCount() > 0 && CanApply(*finder));
  finder->SetVaried({"DamEdit=1..1000", "TLEdit=1..2000"});
  QVERIFY(!finder->Search());
  const QString status = finder->Status();
  QVERIFY2(!status.contains("--max"), qPrintable(status));
  QVERIFY2(status.contains(QLocale().toString(2'000'000)) &&
               status.contains(QLocale().toString(qulonglong(batch::kMaxVariants))) &&
               status.contains("Narrow a range: TL has " + QLocale().toString(2000)),
           qPrintable(status));
  // The range to narrow is where the user types next; the old results are
  // gone with Apply, and the bar shows no search run.
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(edit && edit->text() == "1..2000" && edit->selectedText() == "1..2000");
  QCOMPARE(finder->ResultCount(), 0);
  QVERIFY(!CanApply(*finder));
  QVERIFY(Progress(*finder).value() < Progress(*finder).maximum());
}

void FindDialogTest::aControlAddedCanVaryAndEveryItemHasItsCaption() {
  FindDialog* finder = window_->Finder();
  finder->SetVaried({});
  for (const char* expected : {"DamEdit", "Disposable"}) {
    QPushButton* add = nullptr;
    for (QPushButton* button : finder->findChildren<QPushButton*>()) {
      if (button->text().remove('&') == "Add a Control") add = button;
    }
    QVERIFY(add);
    add->click();
    const QList<QComboBox*> controls = finder->findChildren<QComboBox*>("Control");
    QCOMPARE(controls.back()->currentData().toString(), QString(expected));
  }
  const QComboBox* list = finder->findChildren<QComboBox*>("Control").front();
  QSet<QString> texts;
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->itemText(i);
    QVERIFY2(!text.isEmpty() && !text.contains(u'—') && !texts.contains(text), qPrintable(text));
    texts.insert(text);
    QVERIFY(list->itemData(i).toString() != "NameEdit");
  }
  QVERIFY(texts.contains("Blaster/Shotgun - Df (Plasma Gun Features)"));
  // A flag varied shows as the form shows it, under its caption.
  finder->SetVaried({"SuperBox=all"});
  finder->SetConstraints({});
  QVERIFY(Searched(*finder));
  auto* results = finder->findChild<QTableWidget*>("SearchResults");
  QCOMPARE(results->horizontalHeaderItem(0)->text(), QString("Super (varied)"));
  QSet<QString> shown;
  for (int row = 0; row < results->rowCount(); ++row) shown.insert(results->item(row, 0)->text());
  QCOMPARE(shown, QSet<QString>({"on", "off"}));
}

void FindDialogTest::addingRowsKeepsTheResultsInView() {
  FindDialog* finder = window_->Finder();
  finder->show();
  QVERIFY(QTest::qWaitForWindowExposed(finder));
  auto* results = finder->findChild<QTableWidget*>("SearchResults");
  const QSize dialog = finder->size();
  const int height = results->height();
  finder->SetVaried({"DamEdit=1..10", "GeneratorBox=all", "TLEdit=9..12", "SuperBox=all",
                     "CellTypeBox=all", "FocalArrayBox=all"});
  QStringList constraints;
  for (int i = 0; i < 12; ++i) constraints.append("Shots>=" + QString::number(i));
  finder->SetConstraints(constraints);
  QTest::qWait(50);
  QCOMPARE(finder->size(), dialog);
  QCOMPARE(results->height(), height);
  // The last row added is scrolled into view.
  const QLineEdit* last = finder->findChildren<QLineEdit*>("Value").back();
  auto* area = finder->findChild<QScrollArea*>("FindCriteria");
  QVERIFY(area->viewport()->rect().contains(
      QRect(last->mapTo(area->viewport(), QPoint()), last->size()).center()));
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::FindDialogTest)
#include "find_dialog_test.moc"
