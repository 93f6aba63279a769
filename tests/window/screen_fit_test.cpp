// The main window on screens of several sizes (the offscreen platform's
// screens, FERROVANE_SCREEN naming the one of the run): it opens within the
// screen's available area, at its designed size where that fits; on a
// smaller screen every control can be scrolled into view; enlarged, it gives
// the room to the memo.

#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "tests/window/window_test_fixture.h"
#include "window/form_layout.h"
#include "window/main_window.h"

namespace ferrovane {

class ScreenFitTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void opensWithinTheScreen();
  void everyControlCanBeScrolledIntoView();
  void tabbingScrollsTheFocusIntoView();
  void enlargedTheMemoGrowsAndTheControlsStay();

 private:
  QScrollArea* Scroller() const { return window_->findChild<QScrollArea*>("FormScrollArea"); }
  // The widget's rectangle in the scroll area's viewport.
  QRect InView(const QWidget* widget) const {
    return {widget->mapTo(Scroller()->viewport(), QPoint()), widget->size()};
  }

  std::unique_ptr<MainWindow> window_;
};

void ScreenFitTest::init() {
  window_ = std::make_unique<MainWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ScreenFitTest::cleanup() {
  window_.reset();
}

void ScreenFitTest::opensWithinTheScreen() {
  const QRect available = window_->screen()->availableGeometry();
  qInfo("screen %dx%d, window %dx%d", available.width(), available.height(),
        window_->frameGeometry().width(), window_->frameGeometry().height());
  QVERIFY(available.contains(window_->frameGeometry()));
  QCOMPARE(window_->Form().size().expandedTo(kFormSize), window_->Form().size());
  const QSize designed(kFormSize.width(), kFormSize.height() + window_->menuBar()->height());
  const QSize frame = window_->frameGeometry().size() - window_->size();
  const bool fits = (designed + frame).width() <= available.width() &&
                    (designed + frame).height() <= available.height();
  if (qEnvironmentVariable("FERROVANE_SCREEN") == "large") QVERIFY(fits);
  if (fits) {
    // The designed size: the form's area whole under the menu bar, no scroll bars.
    QCOMPARE(window_->size(), designed);
    QCOMPARE(Scroller()->viewport()->size(), kFormSize);
    QCOMPARE(window_->pos(), kFormPosition);
  } else {
    QVERIFY(Scroller()->horizontalScrollBar()->maximum() > 0 ||
            Scroller()->verticalScrollBar()->maximum() > 0);
  }
}

void ScreenFitTest::everyControlCanBeScrolledIntoView() {
  const QRect view = Scroller()->viewport()->rect();
  for (QWidget* widget : window_->Form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!widget->isVisibleTo(&window_->Form())) continue;
    // The whole widget, as a user scrolls to it.
    const QRect rect = widget->geometry();
    Scroller()->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 1,
                              rect.height() / 2 + 1);
    // All of it, or as much as the view holds of one larger than it.
    QVERIFY2(InView(widget).intersected(view).size() == widget->size().boundedTo(view.size()),
             qPrintable(widget->objectName()));
  }
}

void ScreenFitTest::tabbingScrollsTheFocusIntoView() {
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  const QRect view = Scroller()->viewport()->rect();
  QWidget* first = window_->Form().findChild<QWidget*>("NameEdit");
  first->setFocus();
  int visited = 0;
  do {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && Scroller()->viewport()->isAncestorOf(focus));
    QVERIFY2(view.intersects(InView(focus)), qPrintable(focus->objectName()));
    QTest::keyClick(focus, Qt::Key_Tab);
    ++visited;
  } while (QApplication::focusWidget() != first && visited < 200);
  QVERIFY(visited > 90);
}

void ScreenFitTest::enlargedTheMemoGrowsAndTheControlsStay() {
  TForm1& form = window_->Form();
  QHash<const QWidget*, QRect> before;
  for (const QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    before.insert(widget, widget->geometry());
  window_->resize(window_->size().expandedTo(kFormSize) + QSize(300, 200));
  const QSize extra = form.size() - kFormSize;
  QVERIFY(extra.width() > 0 && extra.height() > 0);
  const auto* memo = form.findChild<QPlainTextEdit*>("StatblockMemo");
  QCOMPARE(memo->geometry(), kStatblockMemoRect.adjusted(0, 0, extra.width(), extra.height()));
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const QRect was = it.value();
    const QRect now = it.key()->geometry();
    // The memo, and the message lines at its foot while they are hidden.
    if (it.key() == memo || !it.key()->isVisibleTo(&form)) continue;
    // The input side stays; the features move right and the rows under the
    // memo down, with its edges.
    const bool under = was.top() > kStatblockMemoRect.bottom() &&
                       was.left() >= kStatblockMemoRect.left() &&
                       was.left() <= kStatblockMemoRect.right();
    const QPoint shift = under                         ? QPoint(0, extra.height())
                         : was.left() >= kFeaturesLeft ? QPoint(extra.width(), 0)
                                                       : QPoint();
    QCOMPARE(now, was.translated(shift));
    QVERIFY2(!now.intersects(memo->geometry()), qPrintable(it.key()->objectName()));
  }
  window_->resize(400, 300);
  QCOMPARE(form.size(), kFormSize);
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    QCOMPARE(it.key()->geometry(), it.value());
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ScreenFitTest)
#include "screen_fit_test.moc"
