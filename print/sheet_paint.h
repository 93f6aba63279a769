#pragma once

// The one renderer of statblock cards and weapon tables: the sheet drawn on
// any paged device, a printer, the print preview or a PDF, and a card alone
// as an image for a chat.

#include <QByteArray>
#include <QImage>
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

// Draws the sheet's pages on the device, in the sheet's page layout, which
// the device takes before it is painted on. False when the device could not
// be painted on.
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

// The sheet as a PDF document, its title `title`; empty when it could not
// be drawn.
QByteArray SheetPdf(const Sheet& sheet, const QString& title);

// The Creator of every PDF and print job: "Ferrovane" and the version.
QString PdfCreator();

// Lays out and draws the cards on pages of the device's paper.
bool PrintCards(std::span<const SheetCard> cards, QPagedPaintDevice& device,
                const SheetOptions& options = {});

// The cards on pages of the paper as a PDF document; empty when it could
// not be drawn.
QByteArray CardsPdf(std::span<const SheetCard> cards, const QPageSize& paper, const QString& title,
                    const SheetOptions& options = {});

// The width of a card's image in pixels, at twice the pixels of a screen.
inline constexpr int kCardImageWidth = 800;

// The card `card` of the sheet as an image `width` pixels wide (its device
// pixel ratio 2), its parts one under the other; a null image when the
// sheet has no such card.
QImage CardImage(const Sheet& sheet, int card, int width = kCardImageWidth);

// The image as PNG bytes.
QByteArray PngBytes(const QImage& image);

}  // namespace ferrovane::print
