#pragma once

// A text as a QR code, by libqrencode: the modules of the symbol, dark or
// light, row by row, without the quiet zone around them.

#include <QByteArray>
#include <optional>
#include <vector>

namespace ferrovane::print {

struct QrSymbol {
  int size = 0;            // modules a side
  std::vector<bool> dark;  // size × size, row by row
  bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// The text's bytes in the smallest symbol that holds them at error
// correction level M; none when the text is empty or too long for a symbol.
std::optional<QrSymbol> EncodeQr(const QByteArray& text);

// The light modules drawn around the symbol, on each side: with the blank
// a card keeps around its code, room enough for a reader.
inline constexpr int kQrQuietModules = 2;

}  // namespace ferrovane::print
