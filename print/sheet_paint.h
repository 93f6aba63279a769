#pragma once

// The one renderer of statblock cards: the sheet drawn on any paged device,
// a printer, the print preview or a PDF.

#include <QByteArray>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <span>
#include <vector>

#include "print/sheet_layout.h"

namespace ferrovane::print {

// The paper of the user's locale: Letter where the locale's paper is
// Letter, A4 elsewhere.
QPageSize LocalePageSize();

// Portrait pages of the size with the sheet's margins.
QPageLayout SheetPageLayout(const QPageSize& size);

// The printable area of the device's pages in layout units.
QSizeF PrintableArea(const QPagedPaintDevice& device);

// Draws the sheet's pages on the device, which must be ready to paint, in
// its own page layout; the sheet must have been laid out for that layout's
// printable area. False when the device could not be painted on.
bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device);
// The same with the pages given (from 0), in their order, each as often as
// it stands there; false also where none is given.
bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device, std::span<const int> pages);

// How a print job asks for a sheet's pages: those of its ranges (numbered
// from 1; all where empty), the last first or not, each page `copies`
// times, the copies collated (the whole run again for each one) or not
// (each page its copies in a row).
struct PageRun {
  QPageRanges ranges;
  bool lastFirst = false;
  int copies = 1;
  bool collate = true;
};

// The pages (from 0) of a sheet of `pages` pages that the run prints, in
// the order printed; a page of the ranges beyond the sheet is left out.
std::vector<int> PagesToPrint(int pages, const PageRun& run);

// Lays out and draws the cards, `perRow` side by side, on the device's pages.
bool PrintCards(std::span<const SheetCard> cards, QPagedPaintDevice& device, int perRow = 1);

// The cards, `perRow` side by side, on pages of the size as a PDF document,
// its title `title`; empty when it could not be drawn.
QByteArray CardsPdf(std::span<const SheetCard> cards, const QPageSize& size, const QString& title,
                    int perRow = 1);

}  // namespace ferrovane::print
