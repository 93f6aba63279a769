// The main window on screens of several sizes (the offscreen platform's
// screens, or an X server's with a window manager, FERROVANE_SCREEN naming
// the one of the run): its whole frame opens within the screen's available
// area, at its designed size where that fits; on a smaller screen every
// control can be scrolled into view; enlarged, it gives the room to the memo;
// it opens where the last one was closed, and further windows cascade.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/window/window_test_fixture.h"
#include "window/form_layout.h"
#include "window/main_window.h"
#include "window/window_placement.h"

namespace ferrovane {

class ScreenFitTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void opensWithinTheScreen();
  void everyControlCanBeScrolledIntoView();
  void tabbingScrollsTheFocusIntoView();
  void enlargedTheMemoGrowsAndTheControlsStay();
  void opensWhereTheLastOneWasClosed();
  void closedWhereItOpenedLeavesTheSettingsFile();
  void furtherWindowsCascadeOnTheScreen();
  void aFrameFitsAndCascadesWithinTheArea_data();
  void aFrameFitsAndCascadesWithinTheArea();

 private:
  // A main window, shown, once its frame is known: a window manager frames
  // a window some time after it is shown.
  static std::unique_ptr<MainWindow> Shown(int cascade = 0);
  // The same place within the rounding of logical pixels to device pixels:
  // none at a whole scale, one logical pixel along each edge at another.
  bool SamePlace(const QRect& a, const QRect& b) const;
  QScrollArea* Scroller() const { return window_->findChild<QScrollArea*>("FormScrollArea"); }
  // The widget's rectangle in the scroll area's viewport.
  QRect InView(const QWidget* widget) const {
    return {widget->mapTo(Scroller()->viewport(), QPoint()), widget->size()};
  }

  std::unique_ptr<MainWindow> window_;
};

void ScreenFitTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  // The runs on several screens go side by side: a settings file each.
  QCoreApplication::setApplicationName(
      QStringLiteral("screen_fit_test_%1").arg(QCoreApplication::applicationPid()));
}

void ScreenFitTest::cleanupTestCase() {
  QFile::remove(QSettings().fileName());
}

std::unique_ptr<MainWindow> ScreenFitTest::Shown(int cascade) {
  auto window = std::make_unique<MainWindow>();
  window->Cascade(cascade);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  const bool framed =
      QTest::qWaitFor([&window] { return window->frameGeometry().size() != window->size(); }, 2000);
  // The window fits itself once more as the frame arrives; a platform
  // without frames has none to wait for.
  if (framed) QTest::qWait(200);
  return window;
}

bool ScreenFitTest::SamePlace(const QRect& a, const QRect& b) const {
  const qreal ratio = window_->devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  const auto near = [slack](int p, int q) { return std::abs(p - q) <= slack; };
  return near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.right(), b.right()) &&
         near(a.bottom(), b.bottom());
}

void ScreenFitTest::init() {
  QSettings().clear();
  window_ = Shown();
  QVERIFY(window_);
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
  const QSize designed(kFormSize.width(), kFormSize.height() + window_->menuBar()->height() +
                                              window_->statusBar()->height());
  const QSize frame = window_->frameGeometry().size() - window_->size();
  const bool fits = (designed + frame).width() <= available.width() &&
                    (designed + frame).height() <= available.height();
  if (qEnvironmentVariable("FERROVANE_SCREEN") == "large") QVERIFY(fits);
  if (fits) {
    // The designed size: the form's area whole between the menu bar and the
    // status bar, no scroll bars.
    QCOMPARE(window_->size(), designed);
    QCOMPARE(window_->DesignedSize(), designed);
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
    // The whole widget, as a user scrolls to it: its bottom right corner,
    // then its top left one.
    const QRect rect = widget->geometry();
    Scroller()->ensureVisible(rect.right(), rect.bottom(), 1, 1);
    Scroller()->ensureVisible(rect.left(), rect.top(), 0, 0);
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

void ScreenFitTest::opensWhereTheLastOneWasClosed() {
  const QRect available = UsableArea(*window_->screen());
  window_->resize(available.size() * 2 / 3);
  window_->move(available.topLeft() + QPoint(40, 30));
  QTRY_COMPARE(window_->pos(), available.topLeft() + QPoint(40, 30));
  const QRect closedAt = window_->frameGeometry();
  QVERIFY(window_->close());
  window_ = Shown();
  QVERIFY(window_);
  QVERIFY2(SamePlace(window_->frameGeometry(), closedAt),
           qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(window_->x())
                          .arg(window_->y())
                          .arg(window_->frameGeometry().width())
                          .arg(window_->frameGeometry().height())));
}

// Writing the settings file syncs it to the disk; a window closed where it
// was last closed has nothing new to write.
void ScreenFitTest::closedWhereItOpenedLeavesTheSettingsFile() {
  const QRect available = UsableArea(*window_->screen());
  window_->resize(available.size() * 2 / 3);
  window_->move(available.topLeft() + QPoint(40, 30));
  QTRY_COMPARE(window_->pos(), available.topLeft() + QPoint(40, 30));
  QSettings settings;
  settings.setValue("windowGeometry", window_->saveGeometry());
  settings.sync();
  QFile file(settings.fileName());
  const QDateTime longAgo(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
  file.close();
  QVERIFY(window_->close());
  QCOMPARE(QFileInfo(file).lastModified(), longAgo);

  window_ = Shown();
  QVERIFY(window_);
  window_->resize(available.size() / 2);
  QTRY_COMPARE(window_->size(), available.size() / 2);
  QVERIFY(window_->close());
  QVERIFY(QFileInfo(file).lastModified() > longAgo);
}

void ScreenFitTest::furtherWindowsCascadeOnTheScreen() {
  const QRect available = UsableArea(*window_->screen());
  const QRect first = window_->frameGeometry();
  std::vector<std::unique_ptr<MainWindow>> further;
  for (int index = 1; index <= 3; ++index) {
    further.push_back(Shown(index));
    QVERIFY(further.back());
    const QRect frame = further.back()->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                                       .arg(index)
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    // Down and to the right of the one before, each of them in view.
    const QPoint place = first.topLeft() + kCascadeStep * index;
    QVERIFY2(SamePlace(QRect(frame.topLeft(), QSize(1, 1)), QRect(place, QSize(1, 1))),
             qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
    QVERIFY(frame.width() > available.width() / 2 && frame.height() > available.height() / 2);
  }
}

void ScreenFitTest::aFrameFitsAndCascadesWithinTheArea_data() {
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<int>("index");
  QTest::addColumn<QRect>("fitted");
  const QRect area(0, 30, 1000, 600);  // a panel above the area
  QTest::newRow("inside, first") << QRect(45, 48, 500, 400) << 0 << QRect(45, 48, 500, 400);
  QTest::newRow("above the area") << QRect(45, 0, 500, 400) << 0 << QRect(45, 30, 500, 400);
  QTest::newRow("past the right edge") << QRect(700, 48, 500, 400) << 0 << QRect(500, 48, 500, 400);
  QTest::newRow("larger than the area") << QRect(45, 48, 1281, 726) << 0 << area;
  QTest::newRow("second") << QRect(45, 48, 500, 400) << 1 << QRect(75, 78, 500, 400);
  QTest::newRow("fourth") << QRect(45, 48, 500, 400) << 3 << QRect(135, 138, 500, 400);
  // The whole area is taken: each further one shrinks to keep its place.
  QTest::newRow("second of a full area") << area << 1 << QRect(30, 60, 970, 570);
  QTest::newRow("third of a full area") << area << 2 << QRect(60, 90, 940, 540);
  QTest::newRow("a cycle on, at the first place") << area << kCascadeCycle << area;
  // Larger than the area, the further ones shrink to it too.
  QTest::newRow("second, larger than the area")
      << QRect(0, 30, 1281, 726) << 1 << QRect(30, 60, 970, 570);
}

void ScreenFitTest::aFrameFitsAndCascadesWithinTheArea() {
  QFETCH(QRect, frame);
  QFETCH(int, index);
  QFETCH(QRect, fitted);
  const QRect area(0, 30, 1000, 600);
  QCOMPARE(FitFrame(CascadeFrame(frame, index, area), area), fitted);
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::ScreenFitTest)
#include "screen_fit_test.moc"
