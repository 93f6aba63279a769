#pragma once

// The sizes a statblock card is printed in, by the names the CLI takes
// and the titles the window shows, and the columns of a weapon table on
// paper; free of Qt, so that the CLI can check a name without loading what
// draws the cards.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace ferrovane::print {

enum class CardSize : std::uint8_t { Poker, Index35, Index46, A6, Page };

struct CardSizeRow {
  CardSize size;
  std::string_view name;   // as --card takes it
  std::string_view title;  // as the print options show it
  // The card's width and height in millimetres; 0 for the card as wide as
  // the page, as long as its statblock.
  double width;
  double height;
  // The QR code's side in millimetres, at the least.
  double qr;
};

// Index cards lie across, as they are written on; the others stand.
inline constexpr CardSizeRow kCardSizes[] = {
    {CardSize::Poker, "poker", "Poker card (63 × 88 mm)", 63, 88, 12},
    {CardSize::Index35, "index35", "Index card (3 × 5 in)", 127, 76.2, 16},
    {CardSize::Index46, "index46", "Index card (4 × 6 in)", 152.4, 101.6, 18},
    {CardSize::A6, "a6", "A6 (105 × 148 mm)", 105, 148, 18},
    {CardSize::Page, "page", "As wide as the page", 0, 0, 20},
};

static_assert(std::ranges::all_of(kCardSizes, [](const CardSizeRow& row) {
  return &row - kCardSizes == static_cast<int>(row.size);
}));

constexpr const CardSizeRow& CardSizeOf(CardSize size) {
  return kCardSizes[static_cast<int>(size)];
}

// The size of that --card name, if any.
constexpr const CardSizeRow* FindCardSize(std::string_view name) {
  const auto found = std::ranges::find(kCardSizes, name, &CardSizeRow::name);
  return found == std::end(kCardSizes) ? nullptr : found;
}

// "poker|index35|index46|a6|page", for usage messages.
inline constexpr std::string_view kCardSizeNames = "poker|index35|index46|a6|page";

// The columns of a weapon table on paper unless others are chosen, as a
// rulebook's: each a stat's label, but the name and the tech level.
inline constexpr std::string_view kPaperColumns[] = {"Name",   "TL",   "Damage", "Acc", "Range",
                                                     "Weight", "RoF",  "Shots",  "ST",  "Bulk",
                                                     "Rcl",    "Cost", "LC"};

}  // namespace ferrovane::print
