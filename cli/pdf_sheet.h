#pragma once

// design --format pdf: the statblocks' cards on a sheet, drawn by the PDF
// renderer, ferrovane-pdf, found beside this program; so that the other
// commands start without loading what draws a PDF.

#include <optional>
#include <string>
#include <vector>

namespace ferrovane::cli {

struct PdfOptions {
  std::vector<std::string> files;     // none or "-": standard input
  std::optional<std::string> output;  // none: standard output
  std::optional<std::string> page;    // "a4" or "letter"; none: the locale's paper
};

// Runs the design files and writes one card each on the sheet. The exit
// code as for the statblocks' text; no PDF at all, exit 2, when a file
// cannot be read or standard output is a terminal; 3 when the PDF cannot
// be drawn or written.
int DesignPdf(const PdfOptions& options);

}  // namespace ferrovane::cli
