// The armoury listing a folder of 10,000 random designs, from SetFolder to
// the last row shown, beside the same rows read and run one after another on
// one thread; and the longest the window's event loop waits while a folder
// loads (Qt Test's QBENCHMARK).

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "form/design_form.h"
#include "formats/design_file.h"
#include "window/armoury_model.h"

namespace ferrovane {

class ArmouryBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder_.isValid());
    DesignForm form;
    for (int i = 0; i < kDesigns; ++i) {
      form.Randomize(static_cast<std::uint64_t>(i));
      std::ofstream(QDir(folder_.path())
                        .filePath(QStringLiteral("w%1.design").arg(i, 5, 10, QChar('0')))
                        .toStdString())
          << WriteDesignFileWithHeader(form.Inputs());
    }
    files_ = QDir(folder_.path()).entryList({"*.design"}, QDir::Files, QDir::Name);
    QCOMPARE(files_.size(), kDesigns);
  }

  void listFolderOnEveryCore() {
    QBENCHMARK {
      ArmouryModel model;
      QSignalSpy loaded(&model, &ArmouryModel::loaded);
      model.SetFolder(folder_.path(), false);
      QVERIFY(loaded.wait(60000));
      QCOMPARE(model.rowCount(), kDesigns);
    }
  }

  void sameRowsOnOneThread() {
    QBENCHMARK {
      for (const QString& file : files_) {
        const ArmouryRow row =
            ReadArmouryRow(QDir(folder_.path()).filePath(file).toStdString(), file.toStdString());
        QVERIFY(row.loaded);
      }
    }
  }

  // The longest wait of a timer ticking every millisecond while the folder
  // loads: what a key pressed then waits at most.
  void eventLoopWhileLoading() {
    ArmouryModel model;
    QSignalSpy loaded(&model, &ArmouryModel::loaded);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    connect(&tick, &QTimer::timeout, this, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    clock.start();
    tick.start();
    model.SetFolder(folder_.path(), false);
    QVERIFY(loaded.wait(60000));
    qInfo("longest wait of the event loop while loading: %.1f ms",
          static_cast<double>(longest) / 1e6);
  }

 private:
  static constexpr int kDesigns = 10000;
  QTemporaryDir folder_;
  QStringList files_;
};

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ArmouryBench)
#include "armoury_bench.moc"
