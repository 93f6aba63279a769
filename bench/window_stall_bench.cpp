// The window's thread while work goes on beside it: the longest wait of a
// timer ticking every millisecond there (what a key pressed then waits at
// most) while `ferrovane DIR` of 10,000 and of 100,000 random designs loads,
// while Save is pressed with the armoury open, and when Find is closed in
// the middle of a search of 990,001 variants (the most Find runs); and the time to the armoury's
// table full beside `ferrovane-cli table` of the same folder, the two in
// turns so that a busy machine slows both alike.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <vector>

#include "form/design_form.h"
#include "formats/design_file.h"
#include "window/armoury_view.h"
#include "window/find_dialog.h"
#include "window/main_window.h"

namespace ferrovane {

namespace {

// The longest the window's thread let a 1 ms timer wait, from Start on.
class Probe {
 public:
  Probe() {
    tick_.setInterval(1);
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    longest_ = 0;
    last_ = 0;
    clock_.start();
    tick_.start();
  }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  QTimer tick_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void WriteDesigns(const QString& folder, int count) {
  DesignForm form;
  for (int i = 0; i < count; ++i) {
    form.Randomize(static_cast<std::uint64_t>(i));
    std::ofstream(
        QDir(folder).filePath(QStringLiteral("w%1.design").arg(i, 6, 10, QChar('0'))).toStdString())
        << WriteDesignFileWithHeader(form.Inputs());
  }
}

// `ferrovane-cli table FOLDER` from spawn to exit, in ms.
double CliTable(const QString& folder) {
  QProcess cli;
  cli.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  cli.start(FERROVANE_CLI, {"table", folder});
  if (!cli.waitForFinished(120000)) return -1;
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The folder opened in a new window's armoury, as `ferrovane DIR` opens it:
// the time to its table full, in ms, and the longest wait of the probe.
struct Opened {
  double fullMs;
  double longestMs;
};

Opened OpenInWindow(const QString& folder) {
  MainWindow window;
  window.show();
  Probe probe;
  probe.Start();
  QElapsedTimer clock;
  clock.start();
  window.OpenFolder(folder);
  ArmouryModel& model = window.Armoury()->Model();
  QSignalSpy loaded(&model, &ArmouryModel::loaded);
  if (!loaded.wait(300000)) return {-1, -1};
  const double full = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  QTest::qWait(50);
  return {full, probe.LongestMs()};
}

}  // namespace

class WindowStallBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(small_.isValid() && large_.isValid());
    WriteDesigns(small_.path(), 10'000);
    WriteDesigns(large_.path(), 100'000);
  }

  // Rounds of the CLI's table and the window's, in turns.
  void openFolderBesideCliTable_data() {
    QTest::addColumn<bool>("large");
    QTest::newRow("10000") << false;
    QTest::newRow("100000") << true;
  }
  void openFolderBesideCliTable() {
    QFETCH(bool, large);
    const QString folder = large ? large_.path() : small_.path();
    std::vector<double> cli;
    std::vector<double> full;
    std::vector<double> longest;
    for (int round = 0; round < (large ? 3 : 7); ++round) {
      cli.push_back(CliTable(folder));
      const Opened opened = OpenInWindow(folder);
      QVERIFY(opened.fullMs > 0);
      full.push_back(opened.fullMs);
      longest.push_back(opened.longestMs);
    }
    qInfo(
        "table full %.1f ms, ferrovane-cli table %.1f ms: %.2fx; longest wait %.1f ms "
        "(worst %.1f ms)",
        Median(full), Median(cli), Median(full) / Median(cli), Median(longest),
        *std::ranges::max_element(longest));
  }

  // Save with the armoury open on the folder of 10,000: the armoury looks
  // again and runs the file saved.
  void saveWithTheArmouryOpen() {
    MainWindow window;
    window.show();
    window.OpenFolder(small_.path());
    ArmouryModel& model = window.Armoury()->Model();
    QTRY_VERIFY_WITH_TIMEOUT(!model.Loading() && model.rowCount() > 0, 120000);
    QVERIFY(window.OpenFile(small_.filePath("w000001.design")));
    std::vector<double> longest;
    for (int round = 0; round < 7; ++round) {
      Probe probe;
      probe.Start();
      QVERIFY(window.Save());
      QTest::qWait(300);
      QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 60000);
      longest.push_back(probe.LongestMs());
    }
    qInfo("Save with the armoury open: longest wait %.1f ms (worst %.1f ms)", Median(longest),
          *std::ranges::max_element(longest));
  }

  // Find closed while it searches 990,001 variants.
  void closeFindMidSearch() {
    MainWindow window;
    window.show();
    FindDialog* finder = window.Finder();
    finder->show();
    std::vector<double> longest;
    for (int round = 0; round < 5; ++round) {
      finder->show();
      finder->SetVaried({"DamEdit=1..100:0.0001"});
      finder->SetConstraints({"Damage>=4d"});
      QVERIFY(finder->Search());
      QTest::qWait(200);
      Probe probe;
      probe.Start();
      QSignalSpy finished(finder, &FindDialog::finished);
      finder->close();
      QVERIFY(finished.wait(60000));
      QTest::qWait(100);
      longest.push_back(probe.LongestMs());
    }
    qInfo("Find closed mid-search: longest wait %.1f ms (worst %.1f ms)", Median(longest),
          *std::ranges::max_element(longest));
  }

 private:
  QTemporaryDir small_;
  QTemporaryDir large_;
};

}  // namespace ferrovane

QTEST_MAIN(ferrovane::WindowStallBench)
#include "window_stall_bench.moc"
