/*
 * Turns the current statblock, and a pinned one if there is one, into a laid-out sheet, and sends
 * that sheet to a printer, a PDF or an image. StatblocksSheet reads the saved print options on
 * each call, so a layout follows the options as they stand at that moment. Both dialog paths set
 * up a QPrinter, let the user change it, and lay the sheet out for the paper it then has. Printing
 * goes through PrintLaidOut, whose PrintResult becomes the text shown to the user.
 */
#include "window/statblock_printing.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "print/table_layout.h"
#include "window/print_options.h"
#include "window/suggested_name.h"
#include "window/window_placement.h"

namespace ferrovane {

namespace {

// The pinned card comes first and the current one last, an order StatblockImage relies on when it
// takes the back of the vector. Only the current card gets the code, the change marks and the
// summary.
std::vector<print::SheetCard> Cards(const PrintedStatblocks& statblocks) {
  std::vector<print::SheetCard> cards;
  if (statblocks.pinned) cards.emplace_back(*statblocks.pinned, QStringLiteral("Pinned"));
  // The reference stays valid only because nothing is added to the vector after this; another
  // emplace_back could move the cards.
  print::SheetCard& current = cards.emplace_back(
      statblocks.current, statblocks.pinned ? QStringLiteral("Current") : QString());
  current.code = statblocks.code;
  current.untitled = statblocks.untitled;
  if (statblocks.pinned) {
    current.marked = statblocks.changed;
    current.summary = statblocks.summary;
  }
  return cards;
}

QString Title(const PrintedStatblocks& statblocks) {
  const StatblockLines& lines = statblocks.current.lines;
  const std::string_view name = lines.Name();
  // The size is passed along because a string_view need not end in a null.
  return name.empty() ? QStringLiteral("Statblock") : QString::fromUtf8(name.data(), name.size());
}

// A printer on the locale's paper, upright, with the sheet's margins. The
// print dialog makes its file name of the document's name, as Save As makes
// one of the weapon's name.
void SetUp(QPrinter& printer, const QString& title) {
  printer.setPageLayout(print::SheetPageLayout(print::LocalePageSize()));
  printer.setDocName(SuggestedFileBase(title));
  printer.setCreator(print::PdfCreator());
}

DialogPrint Printed(const PrintResult& result, const QPrinter& printer, const QString& what) {
  return {result, result.outcome == PrintResult::Outcome::Printed
                      ? PrintedText(what, result, printer)
                      : PrintFailure(result, printer)};
}

// The preview's page as wide as the dialog, and the dialog as tall as most
// of the screen and as wide as an upright page of that height, so that the
// card reads at about the size it prints.
void OpenReadable(QPrintPreviewDialog& dialog, QWidget* parent) {
  if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) widget->fitToWidth();
  const QScreen* screen = parent != nullptr ? parent->screen() : dialog.screen();
  if (screen == nullptr) return;
  const QRect area = UsableArea(*screen);
  // On a usable area of 1920 by 1080 the height is 972 and the width 777, four fifths of it; on a
  // narrow screen nine tenths of the width is the limit instead.
  const int height = area.height() * 9 / 10;
  dialog.resize(std::min(area.width() * 9 / 10, height * 4 / 5), height);
}

}  // namespace

print::Sheet StatblocksSheet(const PrintedStatblocks& statblocks, const QPageSize& paper) {
  const PrintChoices choices = LoadPrintChoices();
  const std::vector<print::SheetCard> cards = Cards(statblocks);
  // The table is tested first, so the card options have no effect while it is chosen.
  if (choices.table) return print::LayoutTable(print::CardsTable(cards), paper);
  return print::LayoutSheet(cards, paper, choices.Sheet(statblocks.pinned ? 2 : 1));
}

QByteArray StatblocksPdf(const PrintedStatblocks& statblocks) {
  return print::SheetPdf(StatblocksSheet(statblocks, print::LocalePageSize()), Title(statblocks));
}

QImage StatblockImage(const PrintedStatblocks& statblocks) {
  PrintChoices choices = LoadPrintChoices();
  // Changes this local copy only, not the saved options.
  if (choices.card == print::CardSize::Page) choices.card = print::CardSize::Poker;
  const std::vector<print::SheetCard> cards = Cards(statblocks);
  // Lays out the last card alone. While a statblock is pinned, it still carries its "Current"
  // label, marks and summary.
  const print::Sheet sheet =
      print::LayoutSheet({&cards.back(), 1}, print::LocalePageSize(), choices.Sheet());
  return print::CardImage(sheet, 0);
}

print::PageRun PageRunOf(const QPrinter& printer) {
  print::PageRun run;
  // The ranges are copied only when the user chose a page range; otherwise they keep their
  // default.
  if (printer.printRange() == QPrinter::PageRange) run.ranges = printer.pageRanges();
  run.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
  // A driver that makes the copies itself collates them as asked.
  run.copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
  run.collate = printer.collateCopies();
  return run;
}

PrintResult PrintSheet(std::span<const print::SheetCard> cards, QPrinter& printer,
                       const print::SheetOptions& options) {
  return PrintLaidOut(print::LayoutSheet(cards, printer.pageLayout().pageSize(), options), printer);
}

PrintResult PrintLaidOut(const print::Sheet& sheet, QPrinter& printer) {
  PrintResult result;
  result.sheetPages = static_cast<int>(sheet.pages.size());
  const print::PageRun run = PageRunOf(printer);
  // Pages 2 to 3 in two copies give four entries, and four divided by two copies counts two pages.
  // Where the driver makes the copies, the divisor is 1.
  const std::vector<int> pages = print::PagesToPrint(result.sheetPages, run);
  // Each page of the range stands there as often as there are copies.
  result.pages = static_cast<int>(pages.size()) / std::max(1, run.copies);
  // An empty run never reaches the painter. When PaintSheet returns false, the outcome keeps its
  // initial Failed.
  if (pages.empty()) {
    result.outcome = PrintResult::Outcome::NoPageChosen;
  } else if (print::PaintSheet(sheet, printer, pages)) {
    result.outcome = PrintResult::Outcome::Printed;
  }
  return result;
}

QString PrintedOn(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    return QFileInfo(printer.outputFileName()).fileName();
  }
  return printer.printerName();
}

QString PrintedText(const QString& what, const PrintResult& result, const QPrinter& printer) {
  // Two pages of a five-page sheet read "Printed the statblock (2 of its 5 pages) on Office"; a
  // whole sheet gets no count.
  const QString pages =
      result.pages == result.sheetPages
          ? QString()
          : QStringLiteral(" (%1 of its %2 pages)").arg(result.pages).arg(result.sheetPages);
  // One arg call fills all three places at once, so a "%1" inside a file's or printer's name is
  // not taken for a placeholder.
  return QStringLiteral("Printed %1%2 on %3").arg(what, pages, PrintedOn(printer));
}

QString PrintFailure(const PrintResult& result, const QPrinter& printer) {
  if (result.outcome == PrintResult::Outcome::NoPageChosen) {
    return QStringLiteral(
               "Nothing printed: the pages chosen are past the end of the sheet, "
               "which has %1.")
        .arg(result.sheetPages == 1 ? QStringLiteral("1 page")
                                    : QStringLiteral("%1 pages").arg(result.sheetPages));
  }
  return QStringLiteral("Cannot print on %1.").arg(PrintedOn(printer));
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  AddOptionsTab(dialog);
  return dialog.exec() == QDialog::Accepted;
}

void RunPreview(QPrintPreviewDialog& preview) {
  preview.exec();
}

std::optional<DialogPrint> PrintWithDialog(const PrintedStatblocks& statblocks,
                                           const PrintDialogRunner& dialog) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, Title(statblocks));
  if (!dialog(printer)) return std::nullopt;
  // The layout waits until the dialog has closed, since the user may have changed the paper there.
  return Printed(
      PrintLaidOut(StatblocksSheet(statblocks, printer.pageLayout().pageSize()), printer), printer,
      QStringLiteral("the statblock"));
}

std::optional<DialogPrint> PreviewPrint(const PrintedStatblocks& statblocks, QWidget* parent,
                                        const PreviewRunner& preview) {
  // The lambda holds a reference to the statblocks, which is enough because the dialog that calls
  // it is gone before PreviewSheet returns.
  return PreviewSheet(
      {[&statblocks](const QPageSize& paper) { return StatblocksSheet(statblocks, paper); },
       QStringLiteral("the statblock"), Title(statblocks)},
      parent, preview);
}

std::optional<DialogPrint> PreviewSheet(const SheetToPrint& sheet, QWidget* parent,
                                        const PreviewRunner& preview) {
  // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after the
  // dialog.
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, sheet.title);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName("PrintPreviewDialog");
  // The preview draws through the printer as the print does: the last
  // drawing before the dialog is accepted is the one printed.
  PrintResult last;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&sheet, &last](QPrinter* shown) {
                     // Runs at each repaint, so a change of paper lays the sheet out anew, and
                     // each result replaces the one before.
                     last = PrintLaidOut(sheet.layout(shown->pageLayout().pageSize()), *shown);
                   });
  bool printed = false;
  QObject::connect(&dialog, &QDialog::accepted, &dialog, [&printed] { printed = true; });
  AddOptionsPanel(dialog);
  OpenReadable(dialog, parent);
  preview(dialog);
  // Drawing the preview also fills `last`, so only the accepted signal tells a print from a
  // preview that was just closed.
  if (!printed) return std::nullopt;
  return Printed(last, printer, sheet.what);
}

}  // namespace ferrovane
