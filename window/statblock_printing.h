#pragma once

// The window's statblock on paper: the card of the last Design, beside the
// pinned statblock's card while one is pinned, printed through the
// platform's print dialog, shown in a print preview, or written as a PDF.

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QString>
#include <functional>

#include "design/statblock.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace ferrovane {

// What the window prints: the current statblock, and the pinned one to set
// beside it, if any.
struct PrintedStatblocks {
  const Statblock& current;
  const Statblock* pinned = nullptr;
};

// Draws the cards on the device's pages; false when it cannot be painted on.
bool PrintStatblocks(const PrintedStatblocks& statblocks, QPagedPaintDevice& device);

// The cards as a PDF on the locale's paper, titled with the current
// statblock's header; empty when it could not be drawn.
QByteArray StatblocksPdf(const PrintedStatblocks& statblocks);

// Shows the print dialog for the printer; true when the user chose to print.
// The preview dialog, shown until the user closes it. Tests stand in for both.
using PrintDialogRunner = std::function<bool(QPrinter& printer)>;
using PreviewRunner = std::function<void(QPrintPreviewDialog& preview)>;

bool RunPrintDialog(QWidget* parent, QPrinter& printer);
void RunPreview(QPrintPreviewDialog& preview);

// The print dialog, then the cards on the printer chosen; false when the
// user cancelled or the printer could not be painted on.
bool PrintWithDialog(const PrintedStatblocks& statblocks, const PrintDialogRunner& dialog);

// The preview of the cards as the printer would print them.
void PreviewPrint(const PrintedStatblocks& statblocks, QWidget* parent,
                  const PreviewRunner& preview);

}  // namespace ferrovane
