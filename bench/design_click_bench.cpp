// One "Design" click in the window, from the click to the memo holding and
// showing the new lines, for three designs (Qt Test's QBENCHMARK).

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/design_file.h"
#include "window/design_window.h"

namespace ferrovane {
namespace {

// The design file's fields set in file order as a user sets them.
void SetDesign(const char* design, DesignForm& form) {
  std::ifstream file(std::string(FERROVANE_DESIGNS_DIR) + "/" + design + ".design",
                     std::ios::binary);
  QVERIFY2(file, design);
  const DesignFile read = ReadDesignFile(std::string(std::istreambuf_iterator<char>(file), {}));
  QVERIFY2(!read.error, design);
  ApplyAsUserChanges(read, form);
}

}  // namespace

class DesignClickBench : public QObject {
  Q_OBJECT

 private slots:
  void click_data() {
    QTest::addColumn<QString>("design");
    // The start-up form stops after the header line; the others run to the end.
    QTest::addColumn<bool>("completes");
    QTest::newRow("startup_form") << "startup_form" << false;
    QTest::newRow("laser_pistol") << "laser_pistol" << true;
    QTest::newRow("plasma_gun_full") << "plasma_gun_full" << true;
  }

  void click() {
    QFETCH(QString, design);
    QFETCH(bool, completes);
    TForm1 window;
    window.SetErrorPresenter([](const QString&) {});
    SetDesign(design.toUtf8().constData(), window.Model());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* button = window.findChild<QPushButton*>("DesignButton");
    auto* memo = window.findChild<QPlainTextEdit*>("StatblockMemo");
    QVERIFY(button && memo);
    QBENCHMARK {
      QTest::mouseClick(button, Qt::LeftButton);
      memo->viewport()->repaint();
    }
    QCOMPARE(memo->blockCount() > 1, completes);
  }
};

}  // namespace ferrovane

QTEST_MAIN(ferrovane::DesignClickBench)
#include "design_click_bench.moc"
