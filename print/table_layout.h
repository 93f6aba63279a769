#pragma once

// A weapon table as a rulebook prints one, laid out as data: a row a
// weapon, a column a stat, on pages lying across; the heading again at the
// top of every page, no row split between pages, and the weapons' notes
// gathered under the table as numbered footnotes, each row naming its
// notes' numbers in its last column.

#include <QPageSize>
#include <QString>
#include <span>
#include <vector>

#include "design/statblock.h"
#include "print/sheet_layout.h"

namespace ferrovane::print {

struct WeaponTableRow {
  std::vector<QString> cells;  // one a column, in the heading's order
  std::vector<QString> notes;  // its statblock's note lines, as NoteLines gives them
};

struct WeaponTable {
  QString title;                // above the table on its first page; none when empty
  std::vector<QString> header;  // the columns' titles
  std::vector<WeaponTableRow> rows;
};

// The title of the column of footnote numbers that the table adds.
inline constexpr std::string_view kNotesColumn = "Notes";

// A statblock's note lines, in order.
std::vector<QString> NoteLines(const StatblockLines& lines);

// Note lines as a table's footnotes: each note with the features under it
// ("- Cable connection") after it, "; " between them.
std::vector<QString> TableNotes(const std::vector<QString>& noteLines);

// The text of footnote `number` (from 1).
QString FootnoteText(int number, const QString& note);

// The cards' statblocks in the columns of kPaperColumns, a card a row: its
// name (the card's untitled name where the statblock has none), its tech
// level and its stats' values.
WeaponTable CardsTable(std::span<const SheetCard> cards);

// Lays the table out on pages of the paper lying across. Boxes of a cell
// carry the row as their card and the column as their line, the notes'
// column being the last; a footnote's boxes carry its number as their line.
Sheet LayoutTable(const WeaponTable& table, const QPageSize& paper);

}  // namespace ferrovane::print
