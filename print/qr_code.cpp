/*
 * Has libqrencode encode the bytes, then copies the modules into a symbol that owns them.
 */
#include "print/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace ferrovane::print {

std::optional<QrSymbol> EncodeQr(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  // Version 0 lets the library choose the size; QRcode_free runs on every later return.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_M),
      QRcode_free);
  // Null also when memory runs out, not just for too long a text.
  if (!code) return std::nullopt;
  QrSymbol symbol;
  symbol.size = code->width;
  symbol.dark.reserve(static_cast<std::size_t>(code->width * code->width));
  // The lowest bit of each module's byte says whether it is dark.
  for (int i = 0; i < code->width * code->width; ++i) symbol.dark.push_back(code->data[i] & 1);
  return symbol;
}

}  // namespace ferrovane::print
