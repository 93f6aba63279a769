#pragma once

// design --format pdf|png and table --format pdf: the statblocks' cards on
// a sheet, a card as an image, a weapon table, drawn by the renderer,
// ferrovane-pdf, found beside this program; so that the other commands
// start without loading what draws a PDF.

#include <optional>
#include <string>
#include <vector>

#include "print/statblock_stream.h"

namespace ferrovane::cli {

// What the renderer draws, and where: the paper and the cards' size and QR
// codes, as the renderer's options take them.
struct RenderOptions {
  std::optional<std::string> output;  // none: standard output
  std::optional<std::string> page;    // "a4" or "letter"; none: the locale's paper
  std::optional<std::string> card;    // a --card name; none: the renderer's own
  std::optional<bool> qr;             // none: on cards of a size, not the page-wide card
};

struct PdfOptions {
  std::vector<std::string> files;  // none or "-": standard input
  RenderOptions render;
  // One PNG image a design instead: of several designs, each into the
  // folder `render.output` as its file's name with ".png".
  bool png = false;
};

// Runs the design files and writes one card each on the sheet, or each
// card as an image. The exit code as for the statblocks' text; no PDF at
// all, exit 2, when a file cannot be read or standard output is a
// terminal; 3 when the PDF cannot be drawn or written.
int DesignPdf(const PdfOptions& options);

// The table as a PDF of pages lying across; the exit code of the drawing,
// 0, 2 or 3 as DesignPdf's.
int TablePdf(const print::StreamTable& table, const RenderOptions& options);

}  // namespace ferrovane::cli
