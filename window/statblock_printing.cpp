/*
 * Turns the current statblock, and the pinned one if set, into cards for the print functions,
 * which draw them on a device or return PDF bytes. Printer, preview and PDF share the same cards,
 * row width and title. The dialogs run through functions the caller passes in.
 */
#include "window/statblock_printing.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <vector>

#include "print/sheet_paint.h"

namespace ferrovane {

namespace {

// The cards point at the caller's statblocks, which must outlive them. A lone card has no label.
std::vector<print::SheetCard> Cards(const PrintedStatblocks& statblocks) {
  if (!statblocks.pinned) return {{&statblocks.current, {}}};
  return {{statblocks.pinned, QStringLiteral("Pinned")},
          {&statblocks.current, QStringLiteral("Current")}};
}

int PerRow(const PrintedStatblocks& statblocks) {
  return statblocks.pinned ? 2 : 1;
}

QString Title(const PrintedStatblocks& statblocks) {
  const StatblockLines& lines = statblocks.current.lines;
  // front() on an empty list is undefined, hence the fixed title.
  return lines.empty() ? QStringLiteral("Statblock") : QString::fromUtf8(lines.front());
}

// A printer on the locale's paper, upright, with the sheet's margins.
void SetUp(QPrinter& printer, const PrintedStatblocks& statblocks) {
  printer.setPageLayout(print::SheetPageLayout(print::LocalePageSize()));
  printer.setDocName(Title(statblocks));
  printer.setCreator(QStringLiteral("Ferrovane"));
}

}  // namespace

bool PrintStatblocks(const PrintedStatblocks& statblocks, QPagedPaintDevice& device) {
  return print::PrintCards(Cards(statblocks), device, PerRow(statblocks));
}

QByteArray StatblocksPdf(const PrintedStatblocks& statblocks) {
  return print::CardsPdf(Cards(statblocks), print::LocalePageSize(), Title(statblocks),
                         PerRow(statblocks));
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void RunPreview(QPrintPreviewDialog& preview) {
  preview.exec();
}

bool PrintWithDialog(const PrintedStatblocks& statblocks, const PrintDialogRunner& dialog) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, statblocks);
  // Cancelling short-circuits, so nothing is painted.
  return dialog(printer) && PrintStatblocks(statblocks, printer);
}

void PreviewPrint(const PrintedStatblocks& statblocks, QWidget* parent,
                  const PreviewRunner& preview) {
  // Declared before the dialog, which keeps a pointer to it and so must be destroyed first.
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, statblocks);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName("PrintPreviewDialog");
  // Can fire repeatedly, as when the user changes the page setup. The captured reference holds
  // because `preview` must finish with the dialog before returning.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&statblocks](QPrinter* shown) { PrintStatblocks(statblocks, *shown); });
  preview(dialog);
}

}  // namespace ferrovane
