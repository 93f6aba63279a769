// The main window's statblock on paper: Print (Ctrl+P) through the print
// dialog, Print Preview, and PDF as a type of Export (Ctrl+E), each the
// card of the last Design, beside the pinned one's while one is pinned; the
// PDF's text, as pdftotext reads it, the memo's lines.

#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>
#include <functional>

#include "print/sheet_layout.h"
#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"
#include "window/print_options.h"

namespace ferrovane {
namespace {

QString Golden(const char* name) {
  return QStringLiteral(FERROVANE_GOLDEN_DIR "/%1.design").arg(QLatin1String(name));
}

// The PDF's text with its blanks, line ends and page ends as single blanks.
QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", path, "-"});
  if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return "pdftotext failed";
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

QString OnePage(const QString& text) {
  return (text + ' ' + print::FooterText(0, 1)).simplified();
}

}  // namespace

class PrintWindowTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    BuildMainWindow();
    printed_ = 0;
    printTo_.clear();
    window_->SetPrintDialogRunner([this](QPrinter& printer) {
      ++printed_;
      docName_ = printer.docName();
      if (printTo_.isEmpty()) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printTo_);
      if (choose_) choose_(printer);
      return true;
    });
  }
  void cleanup() { DropMainWindow(); }

  void printingNeedsADesign();
  void ctrlPPrintsTheMemosCard();
  void ctrlEWithAPdfNameWritesTheMemosCard();
  void pinnedAndCurrentSideBySide();
  void previewShowsTheCardAndCloses();
  void printAndPreviewDesignTheFormFirst();
  void printTakesTheDialogsCopiesAndPages();
  void thePrintDialogsFileNameIsOneInTheFolder();
  void previewsOptionsChooseTheCardsAndAreRemembered();
  void aPinnedPairIsMarkedAndSummedUpOnPaper();
  void copyCardAsImagePutsTheCardOnTheClipboard();
  void exportOffersTheCardAsAPngImage();

 private:
  void Design(const char* golden) {
    QVERIFY(window_->OpenFile(Golden(golden)));
    window_->Form().DesignButtonClick();
  }
  // Keys as a user types them into the name's edit.
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* edit = window_->Form().findChild<QWidget*>("NameEdit");
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, key, modifiers);
  }

  QString Said() const { return window_->statusBar()->currentMessage(); }

  int printed_ = 0;
  QString printTo_;
  // What the user chose in the print dialog beyond the file printed to.
  std::function<void(QPrinter&)> choose_;
  QString docName_;
};

namespace {

int PdfPages(const QString& path) {
  QProcess info;
  info.start("pdfinfo", {path});
  if (!info.waitForFinished(30000)) return -1;
  const QRegularExpressionMatch pages = QRegularExpression("Pages: +([0-9]+)\n")
                                            .match(QString::fromUtf8(info.readAllStandardOutput()));
  return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

}  // namespace

void PrintWindowTest::printingNeedsADesign() {
  for (const char* name : {"PrintAction", "PrintPreviewAction", "ExportAction"}) {
    QVERIFY2(!window_->findChild<QAction*>(name)->isEnabled(), name);
  }
  Keys(Qt::Key_P);
  QCOMPARE(printed_, 0);
  Design("laser_pistol");
  for (const char* name : {"PrintAction", "PrintPreviewAction"}) {
    QVERIFY2(window_->findChild<QAction*>(name)->isEnabled(), name);
  }
  // Open clears the memo, and with it what would be printed.
  QVERIFY(window_->OpenFile(Golden("plasma_gun")));
  QVERIFY(!window_->findChild<QAction*>("PrintAction")->isEnabled());
}

void PrintWindowTest::ctrlPPrintsTheMemosCard() {
  Design("plasma_gun");
  QCOMPARE(window_->findChild<QAction*>("PrintAction")->shortcut(), QKeySequence::Print);
  // Cancelled: nothing printed.
  Keys(Qt::Key_P);
  QCOMPARE(printed_, 1);
  printTo_ = Path("printed.pdf");
  Keys(Qt::Key_P);
  QCOMPARE(printed_, 2);
  QCOMPARE(PdfText(printTo_), OnePage(window_->Form().MemoText()));
}

void PrintWindowTest::ctrlEWithAPdfNameWritesTheMemosCard() {
  Design("laser_pistol");
  ChooseFile(Path("card.pdf"));
  Keys(Qt::Key_E);
  QCOMPARE(dialogs_, QList{MainWindow::FileDialog::Export});
  QVERIFY(offeredFilters_.contains("PDF (*.pdf)"));
  QCOMPARE(PdfText(Path("card.pdf")), OnePage(window_->Form().MemoText()));
  // The PDF type chosen, the suffix follows it.
  ChooseFile(Path("chosen"), "PDF (*.pdf)");
  Keys(Qt::Key_E);
  QVERIFY(QFile(Path("chosen.pdf")).open(QIODevice::ReadOnly));
  QVERIFY(boxes_.isEmpty());
}

void PrintWindowTest::pinnedAndCurrentSideBySide() {
  Design("laser_pistol");
  const QString pinnedHeader = window_->Form().MemoText().section('\n', 0, 0);
  window_->Form().PinAction()->trigger();
  window_->Form().Model().SetText(ControlId::NameEdit, "Changed Zap");
  window_->Form().DesignButtonClick();
  printTo_ = Path("pair.pdf");
  window_->findChild<QAction*>("PrintAction")->trigger();
  QProcess info;
  info.start("pdfinfo", {printTo_});
  QVERIFY(info.waitForFinished(30000));
  QVERIFY(
      QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages: +1\n")));
  // Side by side, the two headings share the first line of text.
  const QString text = PdfText(printTo_);
  QVERIFY2(text.startsWith("Pinned Current " + pinnedHeader + " Changed Zap (TL10)"),
           qPrintable(text));
}

void PrintWindowTest::previewShowsTheCardAndCloses() {
  Design("laser_pistol");
  int pages = 0;
  window_->SetPreviewRunner([&pages](QPrintPreviewDialog& preview) {
    preview.open();
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    QTRY_VERIFY(widget != nullptr && widget->pageCount() > 0);
    pages = widget->pageCount();
    preview.close();
  });
  window_->findChild<QAction*>("PrintPreviewAction")->trigger();
  QCOMPARE(pages, 1);
  QVERIFY(!window_->findChild<QPrintPreviewDialog*>());
  // Readable as it opens: the page as wide as the dialog, the dialog most
  // of the screen's height and on it.
  QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
  QSize size;
  window_->SetPreviewRunner([&zoom, &size](QPrintPreviewDialog& preview) {
    zoom = preview.findChild<QPrintPreviewWidget*>()->zoomMode();
    size = preview.size();
  });
  window_->findChild<QAction*>("PrintPreviewAction")->trigger();
  QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
  const QRect area = window_->screen()->availableGeometry();
  QVERIFY2(size.height() > area.height() * 3 / 4 && size.height() <= area.height() &&
               size.width() <= area.width() && size.width() < size.height(),
           qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
  // Closed without printing, nothing is said.
  QVERIFY2(!Said().startsWith("Printed"), qPrintable(Said()));
}

// Design (3d), pin, Damage 7 and Design, then Damage 5 without a Design:
// Print, and the Print of Print Preview, print the form as it stands (5d)
// beside the pinned card (3d), never the memo's last Design (7d).
void PrintWindowTest::printAndPreviewDesignTheFormFirst() {
  for (const bool preview : {false, true}) {
    const char* road = preview ? "preview" : "print";
    Design("laser_pistol");
    window_->Form().PinAction()->setChecked(false);
    window_->Form().PinAction()->setChecked(true);
    window_->Form().Model().SetText(ControlId::DamEdit, "7");
    window_->Form().DesignButtonClick();
    window_->Form().Model().SetText(ControlId::DamEdit, "5");
    QVERIFY(window_->Form().IsMemoOutOfDate());
    printTo_ = Path(QStringLiteral("%1.pdf").arg(road));
    window_->SetPreviewRunner([this](QPrintPreviewDialog& dialog) {
      dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog.printer()->setOutputFileName(printTo_);
      dialog.findChild<QPrintPreviewWidget*>()->print();
      dialog.accept();
    });
    if (preview) {
      window_->findChild<QAction*>("PrintPreviewAction")->trigger();
    } else {
      Keys(Qt::Key_P);
    }
    QVERIFY2(!window_->Form().IsMemoOutOfDate(), road);
    const QString text = PdfText(printTo_);
    QVERIFY2(text.contains("5d (2) burn") && text.contains("3d (2) burn"), qPrintable(text));
    QVERIFY2(!text.contains("7d (2) burn"), road);
    QCOMPARE(Said(), QStringLiteral("Printed the statblock on %1.pdf").arg(road));
  }
}

// The copies and the pages the print dialog returns, whoever makes the
// copies: here the application, for a printer that prints to a file.
void PrintWindowTest::printTakesTheDialogsCopiesAndPages() {
  Design("laser_pistol");
  printTo_ = Path("copies.pdf");
  choose_ = [](QPrinter& printer) { printer.setCopyCount(3); };
  Keys(Qt::Key_P);
  QCOMPARE(PdfPages(printTo_), 3);
  QCOMPARE(Said(), QString("Printed the statblock on copies.pdf"));
  // A range past the one page: nothing printed, and the box says why.
  printTo_ = Path("past.pdf");
  choose_ = [](QPrinter& printer) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
  };
  Keys(Qt::Key_P);
  QVERIFY(!QFile::exists(printTo_));
  QCOMPARE(boxes_.size(), 1);
  QCOMPARE(boxes_.front().text,
           QString("Nothing printed: the pages chosen are past the end of the sheet, which has "
                   "1 page."));
  choose_ = {};
}

// The print dialog makes its file name of the document's: a "/" in the
// weapon's name would make it a path in a folder that is not there.
void PrintWindowTest::thePrintDialogsFileNameIsOneInTheFolder() {
  Design("laser_pistol");
  window_->Form().Model().SetText(ControlId::NameEdit, "Zap/Pistol: Mk 2");
  window_->Form().DesignButtonClick();
  Keys(Qt::Key_P);
  QCOMPARE(printed_, 1);
  QCOMPARE(docName_, QString("Zap_Pistol_ Mk 2"));
}

// The panel at the foot of the preview: poker cards lie nine to an upright
// page with their QR codes, a weapon table across; the choice is kept for
// the next print, the PDF of Export included.
void PrintWindowTest::previewsOptionsChooseTheCardsAndAreRemembered() {
  Design("laser_pistol");
  QPageLayout::Orientation table = QPageLayout::Portrait;
  window_->SetPreviewRunner([&table](QPrintPreviewDialog& preview) {
    preview.open();
    auto* panel = preview.findChild<PrintOptionsPanel*>();
    QVERIFY(panel != nullptr);
    panel->findChild<QComboBox*>("PrintCardSizeBox")->setCurrentIndex(0);
    panel->findChild<QRadioButton*>("PrintTableButton")->click();
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    QTRY_VERIFY(widget->pageCount() > 0);
    table = widget->orientation();
    panel->findChild<QRadioButton*>("PrintCardsButton")->click();
    preview.close();
  });
  window_->findChild<QAction*>("PrintPreviewAction")->trigger();
  QCOMPARE(table, QPageLayout::Landscape);
  const PrintChoices choices = LoadPrintChoices();
  QCOMPARE(choices.card, print::CardSize::Poker);
  QVERIFY(!choices.table);
  QVERIFY(choices.Qr());
  ChooseFile(Path("poker.pdf"));
  Keys(Qt::Key_E);
  QProcess scan;
  scan.start("sh", {"-c", "pdftoppm -r 300 -gray -png -singlefile '" + Path("poker.pdf") + "' '" +
                              Path("page") + "' && zbarimg -q --raw '" + Path("page.png") + "'"});
  QVERIFY(scan.waitForFinished(60000));
  const QString code = QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
  QVERIFY2(code.startsWith("ferrovane:"), qPrintable(code));
}

// The pinned pair on paper: the current card's changed lines marked as in
// the memo, and under them the memo's summary of the change.
void PrintWindowTest::aPinnedPairIsMarkedAndSummedUpOnPaper() {
  Design("laser_pistol");
  window_->Form().PinAction()->trigger();
  window_->Form().Model().SetText(ControlId::DamEdit, "5");
  window_->Form().DesignButtonClick();
  const QString summary = window_->Form().PinSummary();
  QVERIFY(!summary.isEmpty());
  printTo_ = Path("pair.pdf");
  window_->findChild<QAction*>("PrintAction")->trigger();
  QVERIFY2(PdfText(printTo_).contains(summary), qPrintable(PdfText(printTo_)));
}

void PrintWindowTest::copyCardAsImagePutsTheCardOnTheClipboard() {
  QAction* copy = window_->findChild<QAction*>("CopyCardImageAction");
  QVERIFY(!copy->isEnabled());
  Design("laser_pistol");
  QVERIFY(copy->isEnabled());
  copy->trigger();
  const QImage image = QApplication::clipboard()->image();
  QVERIFY(!image.isNull());
  QVERIFY2(image.width() >= 700 && image.width() <= 1000,
           qPrintable(QString::number(image.width())));
  QCOMPARE(Said(), QStringLiteral("Copied the card as an image"));
}

void PrintWindowTest::exportOffersTheCardAsAPngImage() {
  Design("laser_pistol");
  ChooseFile(Path("card.png"));
  Keys(Qt::Key_E);
  QVERIFY(offeredFilters_.contains("PNG image of the card (*.png)"));
  QImageReader reader(Path("card.png"));
  QCOMPARE(reader.format(), QByteArray("png"));
  QVERIFY2(reader.size().width() >= 700 && reader.size().width() <= 1000,
           qPrintable(QString::number(reader.size().width())));
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::PrintWindowTest)
#include "print_window_test.moc"
