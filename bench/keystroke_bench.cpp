// With Design as You Go on, one keystroke in an edit, from the key event to
// the memo repainted, for the longest statblock of the designs; and 20 keys
// typing a weapon name, timed one by one (Qt Test's QBENCHMARK).

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/design_file.h"
#include "window/design_window.h"

namespace ferrovane {

class KeystrokeBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void init() {
    std::ifstream file(std::string(FERROVANE_DESIGNS_DIR) + "/plasma_gun_full.design",
                       std::ios::binary);
    QVERIFY(file);
    const DesignFile read = ReadDesignFile(std::string(std::istreambuf_iterator<char>(file), {}));
    QVERIFY(!read.error);
    window_ = std::make_unique<TForm1>();
    window_->Model().Open(read);
    window_->DesignAsYouGoAction()->setChecked(true);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    edit_ = window_->findChild<QLineEdit*>("NameEdit");
    memo_ = window_->findChild<QPlainTextEdit*>("StatblockMemo");
    edit_->setFocus();
  }
  void cleanup() { window_.reset(); }

  // One key and its backspace, so that every round types the same.
  void keystroke() {
    QBENCHMARK {
      QTest::keyClick(edit_, Qt::Key_X);
      memo_->viewport()->repaint();
      QTest::keyClick(edit_, Qt::Key_Backspace);
      memo_->viewport()->repaint();
    }
  }

  void twentyKeysOfAName_data() {
    QTest::addColumn<int>("key");
    const QString name = "Sunspear Heavy Lance";
    for (int i = 0; i < name.size(); ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
  }
  // Each row types the name up to its key, then times that key and its
  // backspace, each to the memo repainted: half the figure is one key.
  void twentyKeysOfAName() {
    QFETCH(int, key);
    const QString name = "Sunspear Heavy Lance";
    QTest::keyClicks(edit_, name.left(key));
    QBENCHMARK {
      QTest::keyClicks(edit_, name.mid(key, 1));
      memo_->viewport()->repaint();
      QTest::keyClick(edit_, Qt::Key_Backspace);
      memo_->viewport()->repaint();
    }
  }

 private:
  std::unique_ptr<TForm1> window_;
  QLineEdit* edit_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
};

}  // namespace ferrovane

QTEST_MAIN(ferrovane::KeystrokeBench)
#include "keystroke_bench.moc"
