#pragma once

// The window's statblocks on paper: the card of the last Design, beside the
// pinned statblock's card while one is pinned, printed through the
// platform's print dialog, shown in a print preview, or written as a PDF;
// and any sheet of cards printed as the print dialog asked (its pages, its
// copies, collated or not, in its page order).

#include <QByteArray>
#include <QImage>
#include <QPagedPaintDevice>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "design/statblock.h"
#include "print/sheet_layout.h"
#include "print/sheet_paint.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace ferrovane {

// What the window prints: the current statblock, and the pinned one to set
// beside it, if any, with the lines that differ from it marked and the
// change summed up under them.
struct PrintedStatblocks {
  const Statblock& current;
  const Statblock* pinned = nullptr;
  QString code;      // the current design's code, for its QR code
  QString untitled;  // the file's name, for a design without a name
  std::vector<std::size_t> changed;
  QString summary;
};

// The cards, or the weapon table, as the print options choose them
// (PrintChoices), on pages of the paper.
print::Sheet StatblocksSheet(const PrintedStatblocks& statblocks, const QPageSize& paper);

// The sheet as a PDF on the locale's paper, titled with the current
// statblock's header; empty when it could not be drawn.
QByteArray StatblocksPdf(const PrintedStatblocks& statblocks);

// The current statblock's card as an image for a chat: of the size the
// print options choose, a poker card where they choose the page-wide card.
QImage StatblockImage(const PrintedStatblocks& statblocks);

// The run of pages the printer's dialog asked for: its page range (from–to)
// where one was chosen, its page order, and its copies where its driver
// does not make them itself (a driver that does gets the pages once).
print::PageRun PageRunOf(const QPrinter& printer);

// What became of a sheet sent to a printer.
struct PrintResult {
  enum class Outcome { Printed, NoPageChosen, Failed };
  Outcome outcome = Outcome::Failed;
  int pages = 0;       // of the sheet, each counted once however often printed
  int sheetPages = 0;  // of the whole sheet
};

// Lays the cards out for the printer's pages and prints the run of pages
// its dialog asked for (PageRunOf).
PrintResult PrintSheet(std::span<const print::SheetCard> cards, QPrinter& printer,
                       const print::SheetOptions& options = {});
// The same for a sheet laid out for the printer's paper.
PrintResult PrintLaidOut(const print::Sheet& sheet, QPrinter& printer);

// Where a printer prints: its name, or the file's it prints to.
QString PrintedOn(const QPrinter& printer);

// The status bar's line of a sheet printed ("Printed the statblock on
// Office"), or the message of a print that failed.
QString PrintedText(const QString& what, const PrintResult& result, const QPrinter& printer);
QString PrintFailure(const PrintResult& result, const QPrinter& printer);

// Shows the print dialog for the printer; true when the user chose to print.
// The preview dialog, shown until the user closes it. Tests stand in for both.
using PrintDialogRunner = std::function<bool(QPrinter& printer)>;
using PreviewRunner = std::function<void(QPrintPreviewDialog& preview)>;

bool RunPrintDialog(QWidget* parent, QPrinter& printer);
void RunPreview(QPrintPreviewDialog& preview);

// What a print through a dialog came to: nothing where the user cancelled,
// else the printer's name and how the sheet printed.
struct DialogPrint {
  PrintResult result;
  QString text;  // the status bar's line, or the failure's message
};

// The print dialog, then the cards on the printer chosen.
std::optional<DialogPrint> PrintWithDialog(const PrintedStatblocks& statblocks,
                                           const PrintDialogRunner& dialog);

// The preview of the cards as the printer would print them, opened at the
// page's width; what its own Print printed, if the user printed from it.
std::optional<DialogPrint> PreviewPrint(const PrintedStatblocks& statblocks, QWidget* parent,
                                        const PreviewRunner& preview);

// A sheet for the preview: laid out for the paper the preview shows, what
// it holds for the status bar ("3 cards"), and the document's title.
struct SheetToPrint {
  std::function<print::Sheet(const QPageSize& paper)> layout;
  QString what;
  QString title;
};

// The preview of any sheet, with the print options on its tool bar; what
// its own Print printed, if the user printed from it.
std::optional<DialogPrint> PreviewSheet(const SheetToPrint& sheet, QWidget* parent,
                                        const PreviewRunner& preview);

}  // namespace ferrovane
