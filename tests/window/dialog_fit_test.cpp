// Every dialog on screens of several sizes (the offscreen platform's, or an
// X server's with a window manager, as for the main window): Find a Design,
// Explore Variants, the print preview, help and the message boxes open with
// their whole frame within the screen's available area, and Find and
// Explore keep their buttons and results in view.

#include <QAbstractButton>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "tests/window/window_test_fixture.h"
#include "window/explore_dialog.h"
#include "window/find_dialog.h"
#include "window/help_browser.h"
#include "window/main_window.h"
#include "window/window_placement.h"

namespace ferrovane {

class DialogFitTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { window_.reset(); }
  void findAndExploreFitWithTheirResultsInView();
  void thePrintPreviewAndHelpFit();
  void everyBoxFits();

 private:
  // The window, shown, once the window manager has framed it.
  static bool Framed(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    const bool framed =
        QTest::qWaitFor([&window] { return window.frameGeometry().size() != window.size(); }, 2000);
    // The dialog fits itself once more as the frame arrives; a platform
    // without frames has none to wait for.
    if (framed) QTest::qWait(200);
    return true;
  }
  static QString Describe(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect area = UsableArea(*window.screen());
    return QStringLiteral("%1: frame %2,%3 %4x%5 on %6,%7 %8x%9")
        .arg(window.objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
  }
  static bool OnScreen(const QWidget& window) {
    return UsableArea(*window.screen()).contains(window.frameGeometry());
  }
  // The widget whole within its window.
  static bool InView(const QWidget& widget) {
    return widget.isVisible() && widget.window()->rect().contains(
                                     QRect(widget.mapTo(widget.window(), QPoint()), widget.size()));
  }
  // Calls `check` on the modal box `open` opens, then closes the box.
  static void OnModalBox(const std::function<void()>& open,
                         const std::function<void(QWidget&)>& check) {
    const ExpectedModalBoxes expected;
    bool checked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || checked) return;
      checked = true;
      check(*modal);
      qobject_cast<QDialog*>(modal)->done(QDialog::Rejected);
    });
    poll.start(20);
    open();
    QVERIFY(checked);
  }

  std::unique_ptr<MainWindow> window_;
};

void DialogFitTest::init() {
  QSettings().clear();
  window_ = std::make_unique<MainWindow>();
  window_->show();
  QVERIFY(Framed(*window_));
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/laser_pistol.design"));
}

void DialogFitTest::findAndExploreFitWithTheirResultsInView() {
  FindDialog* finder = window_->Finder();
  finder->show();
  QVERIFY(Framed(*finder));
  QVERIFY2(OnScreen(*finder), qPrintable(Describe(*finder)));
  QSignalSpy finished(finder, &FindDialog::finished);
  QVERIFY(finder->Search());
  QVERIFY(finished.wait(30000));
  auto* results = finder->findChild<QTableWidget*>("SearchResults");
  QVERIFY(InView(*results));
  QVERIFY(results->viewport()->height() >= 4 * results->verticalHeader()->defaultSectionSize());
  for (const char* button : {"SearchButton", "CancelButton", "ApplyButton"}) {
    QVERIFY2(InView(*finder->findChild<QPushButton*>(button)), button);
  }
  finder->close();

  ExploreDialog* explorer = window_->Explorer();
  explorer->show();
  QVERIFY(Framed(*explorer));
  QVERIFY2(OnScreen(*explorer), qPrintable(Describe(*explorer)));
  QSignalSpy explored(explorer, &ExploreDialog::explored);
  QVERIFY(explorer->Explore());
  QVERIFY(explored.wait(30000));
  QVERIFY(InView(*explorer->findChild<QTableWidget*>("VariantTable")));
  QVERIFY(InView(*explorer->findChild<QPushButton*>("ApplyButton")));
  const QWidget* chart = explorer->findChild<QWidget*>("VariantChart");
  QVERIFY2(chart, qPrintable(explorer->Status()));
  QTRY_VERIFY(InView(*chart));
}

void DialogFitTest::thePrintPreviewAndHelpFit() {
  window_->Form().DesignButtonClick();
  bool previewed = false;
  window_->SetPreviewRunner([&previewed](QPrintPreviewDialog& preview) {
    preview.show();
    QVERIFY(Framed(preview));
    QVERIFY2(OnScreen(preview), qPrintable(Describe(preview)));
    previewed = true;
  });
  window_->findChild<QAction*>("PrintPreviewAction")->trigger();
  QVERIFY(previewed);
  window_->findChild<QAction*>("HelpAction")->trigger();
  auto* help = window_->findChild<HelpBrowser*>();
  QVERIFY(help);
  QVERIFY(Framed(*help));
  QVERIFY2(OnScreen(*help), qPrintable(Describe(*help)));
}

void DialogFitTest::everyBoxFits() {
  const auto fits = [](QWidget& box) {
    QVERIFY(Framed(box));
    QVERIFY2(OnScreen(box), qPrintable(Describe(box)));
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) QVERIFY(InView(*button));
    }
  };
  OnModalBox([this] { window_->findChild<QAction*>("AboutAction")->trigger(); }, fits);
  // A stopped design's box, with a text as long as the user made it.
  window_->Form().Model().SetText(ControlId::DamEdit, std::string(200, '9') + "abc");
  OnModalBox([this] { window_->Form().DesignButtonClick(); }, fits);
  // The question before discarding a changed design.
  OnModalBox([this] { window_->findChild<QAction*>("NewAction")->trigger(); }, fits);
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::DialogFitTest)
#include "dialog_fit_test.moc"
