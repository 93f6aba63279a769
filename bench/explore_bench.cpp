// Explore Variants of 10 variants, from the click to the table filled and
// the chart repainted, beside its floor: a bare Qt Charts view given a line
// of the same 10 points and repainted, the least a chart of them costs
// (Qt Test's QBENCHMARK).

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QValueAxis>

#include "window/explore_dialog.h"
#include "window/main_window.h"

namespace ferrovane {

class ExploreBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void explore() {
    MainWindow window;
    QVERIFY(window.OpenFile(FERROVANE_DESIGNS_DIR "/laser_pistol.design"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ExploreDialog* explorer = window.Explorer();
    explorer->SetVaried({"DamEdit=1..10"});
    explorer->show();
    QVERIFY(QTest::qWaitForWindowExposed(explorer));
    auto* button = explorer->findChild<QPushButton*>("ExploreButton");
    QSignalSpy explored(explorer, &ExploreDialog::explored);
    // The first run loads the chart library.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(explored.wait(10000));
    QWidget* chart = explorer->findChild<QWidget*>("VariantChart");
    QVERIFY(chart);
    QBENCHMARK {
      QTest::mouseClick(button, Qt::LeftButton);
      QVERIFY(explored.wait(10000));
      chart->repaint();
    }
    QCOMPARE(explorer->VariantCount(), 10);
  }

  void floorBareChart() {
    QChartView view;
    view.resize(860, 280);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QBENCHMARK {
      auto* chart = new QChart;
      auto* line = new QLineSeries;
      for (int x = 1; x <= 10; ++x) line->append(x, x * x);
      line->setPointsVisible(true);
      chart->addSeries(line);
      chart->createDefaultAxes();
      QChart* old = view.chart();
      view.setChart(chart);
      delete old;
      view.repaint();
    }
  }
};

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ExploreBench)
#include "explore_bench.moc"
