#include "window/statblock_printing.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "window/suggested_name.h"
#include "window/window_placement.h"

namespace ferrovane {

namespace {

std::vector<print::SheetCard> Cards(const PrintedStatblocks& statblocks) {
  if (!statblocks.pinned) return {print::SheetCard(statblocks.current)};
  return {print::SheetCard(*statblocks.pinned, QStringLiteral("Pinned")),
          print::SheetCard(statblocks.current, QStringLiteral("Current"))};
}

print::SheetOptions Options(const PrintedStatblocks& statblocks) {
  return {print::CardSize::Page, false, statblocks.pinned ? 2 : 1};
}

QString Title(const PrintedStatblocks& statblocks) {
  const StatblockLines& lines = statblocks.current.lines;
  return lines.empty() ? QStringLiteral("Statblock") : QString::fromUtf8(lines.front());
}

// A printer on the locale's paper, upright, with the sheet's margins. The
// print dialog makes its file name of the document's name, as Save As makes
// one of the weapon's name.
void SetUp(QPrinter& printer, const PrintedStatblocks& statblocks) {
  printer.setPageLayout(print::SheetPageLayout(print::LocalePageSize()));
  printer.setDocName(SuggestedFileBase(Title(statblocks)));
  printer.setCreator(QStringLiteral("Ferrovane"));
}

DialogPrint Printed(const PrintResult& result, const QPrinter& printer) {
  return {result, result.outcome == PrintResult::Outcome::Printed
                      ? PrintedText(QStringLiteral("the statblock"), result, printer)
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
  const int height = area.height() * 9 / 10;
  dialog.resize(std::min(area.width() * 9 / 10, height * 4 / 5), height);
}

}  // namespace

QByteArray StatblocksPdf(const PrintedStatblocks& statblocks) {
  return print::CardsPdf(Cards(statblocks), print::LocalePageSize(), Title(statblocks),
                         Options(statblocks));
}

print::PageRun PageRunOf(const QPrinter& printer) {
  print::PageRun run;
  if (printer.printRange() == QPrinter::PageRange) run.ranges = printer.pageRanges();
  run.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
  // A driver that makes the copies itself collates them as asked.
  run.copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
  run.collate = printer.collateCopies();
  return run;
}

PrintResult PrintSheet(std::span<const print::SheetCard> cards, QPrinter& printer,
                       const print::SheetOptions& options) {
  const print::Sheet sheet = print::LayoutSheet(cards, printer.pageLayout().pageSize(), options);
  PrintResult result;
  result.sheetPages = static_cast<int>(sheet.pages.size());
  const print::PageRun run = PageRunOf(printer);
  const std::vector<int> pages = print::PagesToPrint(result.sheetPages, run);
  // Each page of the range stands there as often as there are copies.
  result.pages = static_cast<int>(pages.size()) / std::max(1, run.copies);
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
  const QString pages =
      result.pages == result.sheetPages
          ? QString()
          : QStringLiteral(" (%1 of its %2 pages)").arg(result.pages).arg(result.sheetPages);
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
  return dialog.exec() == QDialog::Accepted;
}

void RunPreview(QPrintPreviewDialog& preview) {
  preview.exec();
}

std::optional<DialogPrint> PrintWithDialog(const PrintedStatblocks& statblocks,
                                           const PrintDialogRunner& dialog) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, statblocks);
  if (!dialog(printer)) return std::nullopt;
  return Printed(PrintSheet(Cards(statblocks), printer, Options(statblocks)), printer);
}

std::optional<DialogPrint> PreviewPrint(const PrintedStatblocks& statblocks, QWidget* parent,
                                        const PreviewRunner& preview) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, statblocks);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName("PrintPreviewDialog");
  // The preview draws through the printer as the print does: the last
  // drawing before the dialog is accepted is the one printed.
  PrintResult last;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&statblocks, &last](QPrinter* shown) {
                     last = PrintSheet(Cards(statblocks), *shown, Options(statblocks));
                   });
  bool printed = false;
  QObject::connect(&dialog, &QDialog::accepted, &dialog, [&printed] { printed = true; });
  OpenReadable(dialog, parent);
  preview(dialog);
  if (!printed) return std::nullopt;
  return Printed(last, printer);
}

}  // namespace ferrovane
