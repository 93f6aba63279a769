/*
 * Paints laid-out sheets box by box, on a paged device, into a PDF held in memory or as the image
 * of one card. PrintCards and CardsPdf run the layout first and hand its sheet on to PaintSheet,
 * which sets a transform for each page; CardImage sets its own for each part of a card. Under
 * either transform PaintBox works purely in layout units, so it needs to know nothing of the
 * resolution. The fonts are made once per run and passed down with each box.
 */
#include "print/sheet_paint.h"

#include <QBuffer>
#include <QColor>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "print/layout_text.h"
#include "print/qr_code.h"

#ifdef __GLIBC__
#include <langinfo.h>
#endif

namespace ferrovane::print {

namespace {

constexpr double kFrameRadius = 4 * kUnitsPerPoint;
const QColor kFrameColor(0x70, 0x70, 0x70);
const QColor kStoppedColor(0xa0, 0x10, 0x10);
// A line that differs from the pinned card's, on paper as in the memo: a
// light background, grey on a printer without colours.
const QColor kMarkColor(0xff, 0xe5, 0x8f);

QPen Pen(const QColor& color, double points) {
  return QPen(color, points * kUnitsPerPoint);
}

// The layout has already wrapped the text, so a piece stays on one line, and one a little wider
// than its box runs over the edge instead of losing letters. The colour is that of the pen the
// caller has set.
void PaintText(QPainter& painter, const Fonts& fonts, const Box& box, int alignment,
               const QString& text) {
  painter.setFont(fonts.Font(box.kind));
  painter.drawText(box.rect, alignment | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void PaintQr(QPainter& painter, const Box& box) {
  const std::optional<QrSymbol> symbol = EncodeQr(box.text.toUtf8());
  // A text that can't be encoded leaves its box blank; the rest of the page is still drawn.
  if (!symbol) return;
  // The box includes the quiet zone on both sides. With a symbol of 25 modules and a quiet zone of
  // 4, the width would be shared by 33 modules, and the first could be dark 4 modules in from the
  // corner.
  const double module = box.rect.width() / (symbol->size + 2 * kQrQuietModules);
  const QPointF corner = box.rect.topLeft() + QPointF(module, module) * kQrQuietModules;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (int y = 0; y < symbol->size; ++y) {
    for (int x = 0; x < symbol->size; ++x) {
      // A touch larger than a module, so that neighbours leave no seam.
      if (symbol->Dark(x, y)) {
        painter.drawRect(QRectF(corner + QPointF(x, y) * module, QSizeF(module, module) * 1.02));
      }
    }
  }
}

void PaintBox(QPainter& painter, const Fonts& fonts, const Box& box) {
  // Filled before anything else, as a later fill would cover the text.
  if (box.marked) painter.fillRect(box.rect, kMarkColor);
  // There is no default case, so that a compiler which checks switches over enums can point out a
  // new kind that is not drawn here.
  switch (box.kind) {
    case BoxKind::Frame:
      painter.setPen(Pen(kFrameColor, 0.6));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box.rect, kFrameRadius, kFrameRadius);
      return;
    case BoxKind::Separator:
    case BoxKind::TableRule: {
      painter.setPen(Pen(kFrameColor, 0.4));
      // The rule runs through the middle of its box, whose height is thus only the space around
      // it.
      const double y = box.rect.center().y();
      painter.drawLine(QPointF(box.rect.left(), y), QPointF(box.rect.right(), y));
      return;
    }
    case BoxKind::CutMark:
      painter.setPen(Pen(Qt::black, 0.3));
      // The line is level or upright only where the box has no height or no width; with both it
      // would slant.
      painter.drawLine(box.rect.topLeft(), box.rect.bottomRight());
      return;
    case BoxKind::QrCode:
      PaintQr(painter, box);
      return;
    case BoxKind::StoppedMark:
    case BoxKind::Message:
      // Only the pen's colour matters for text, not its width.
      painter.setPen(Pen(kStoppedColor, 1));
      PaintText(painter, fonts, box, Qt::AlignLeft | Qt::AlignTop, box.text);
      return;
    case BoxKind::Label:
      painter.setPen(Pen(Qt::black, 1));
      // Without its trailing space "Damage: " ends in the colon, which then sits at the right edge
      // next to the value.
      PaintText(painter, fonts, box, Qt::AlignRight | Qt::AlignTop, box.text.trimmed());
      return;
    case BoxKind::PartMark:
      painter.setPen(Pen(Qt::black, 1));
      PaintText(painter, fonts, box, Qt::AlignRight | Qt::AlignBottom, box.text);
      return;
    case BoxKind::Footer:
    case BoxKind::Caption:
    case BoxKind::Heading:
    case BoxKind::Value:
    case BoxKind::Variant:
    case BoxKind::Note:
    case BoxKind::Feature:
    case BoxKind::Continued:
    case BoxKind::Summary:
    case BoxKind::TableHead:
    case BoxKind::TableCell:
    case BoxKind::Footnote:
      painter.setPen(Pen(Qt::black, 1));
      PaintText(painter, fonts, box, Qt::AlignLeft | Qt::AlignTop, box.text);
      return;
  }
}

void SetUpPainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
}

}  // namespace

QPageSize LocalePageSize() {
#ifdef __GLIBC__
  // The paper of LC_PAPER, given by its width in millimetres.
  const auto width =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  // The pointer returned is itself the number, not an address, and must not be read through.
  // Letter is 215.9 mm wide, which the locale rounds to 216; any other width gives A4.
  return QPageSize(width == 216 ? QPageSize::Letter : QPageSize::A4);
#else
  // Only the American system means Letter; the British imperial one is a value of its own and gets
  // A4.
  return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4);
#endif
}

bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device) {
  std::vector<int> pages(sheet.pages.size());
  std::iota(pages.begin(), pages.end(), 0);
  return PaintSheet(sheet, device, pages);
}

// Each number is used as an index as it stands, so it must be from 0 to below the sheet's page
// count.
bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device, std::span<const int> pages) {
  if (pages.empty()) return false;
  // Set before the painter begins, so that it holds from the first page. A printer may adjust it,
  // which is why the origin below is taken from the device's layout and not the sheet's.
  device.setPageLayout(sheet.layout);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  SetUpPainter(painter);
  // The device paints from the corner of its paper where its page layout
  // has no margins; from the printable area's where a printer keeps its own.
  const QPointF origin = device.pageLayout().paintRect(QPageLayout::Point).topLeft() -
                         device.pageLayout().fullRect(QPageLayout::Point).topLeft();
  // Layout units in an inch, 720: at 1200 dots per inch a unit is 1200 / 720, or about 1.67 dots.
  const double units = 72 * kUnitsPerPoint;
  const Fonts fonts;  // of the box kinds, made once for a sheet
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The painter begins on the first page by itself; a new page before it would leave a blank
    // one.
    if (i > 0 && !device.newPage()) return false;
    // Started afresh, or the scales of the pages would multiply. The shift comes after the scale
    // and so counts in layout units: a printable area that starts 12 points in moves the drawing
    // back by 120.
    painter.resetTransform();
    painter.scale(device.logicalDpiX() / units, device.logicalDpiY() / units);
    painter.translate(-origin * kUnitsPerPoint);
    for (const Box& box : sheet.pages[static_cast<std::size_t>(pages[i])].boxes) {
      PaintBox(painter, fonts, box);
    }
  }
  return painter.end();
}

// The order is reversed before the copies are made. Three pages, last first, in two copies give 2
// 1 0 2 1 0 collated and 2 2 1 1 0 0 otherwise.
std::vector<int> PagesToPrint(int pages, const PageRun& run) {
  std::vector<int> chosen;
  for (int page = 0; page < pages; ++page) {
    if (run.ranges.isEmpty() || run.ranges.contains(page + 1)) chosen.push_back(page);
  }
  if (run.lastFirst) std::ranges::reverse(chosen);
  // A count of zero or less still prints once.
  const int copies = std::max(1, run.copies);
  std::vector<int> printed;
  printed.reserve(chosen.size() * static_cast<std::size_t>(copies));
  if (run.collate) {
    for (int copy = 0; copy < copies; ++copy)
      printed.insert(printed.end(), chosen.begin(), chosen.end());
  } else {
    for (const int page : chosen)
      printed.insert(printed.end(), static_cast<std::size_t>(copies), page);
  }
  return printed;
}

QString PdfCreator() {
  return QStringLiteral("Ferrovane " FERROVANE_VERSION);
}

QByteArray SheetPdf(const Sheet& sheet, const QString& title) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    // The block ends the writer's life before the bytes it wrote to are returned.
    QPdfWriter writer(&buffer);
    writer.setCreator(PdfCreator());
    writer.setTitle(title);
    // Returns a new empty array, as the buffer may already hold the start of a document.
    if (!PaintSheet(sheet, writer)) return {};
  }
  return pdf;
}

bool PrintCards(std::span<const SheetCard> cards, QPagedPaintDevice& device,
                const SheetOptions& options) {
  return PaintSheet(LayoutSheet(cards, device.pageLayout().pageSize(), options), device);
}

QByteArray CardsPdf(std::span<const SheetCard> cards, const QPageSize& paper, const QString& title,
                    const SheetOptions& options) {
  return SheetPdf(LayoutSheet(cards, paper, options), title);
}

QImage CardImage(const Sheet& sheet, int card, int width) {
  // The card's parts: each frame of it, with the boxes of its page inside.
  struct Part {
    QRectF frame;
    const Page* page;
  };
  std::vector<Part> parts;
  for (const Page& page : sheet.pages) {
    for (const Box& box : page.boxes) {
      // Pages are walked in order, so the parts come out in the order of the card's text.
      if (box.kind == BoxKind::Frame && box.card == card) parts.push_back({box.rect, &page});
    }
  }
  if (parts.empty()) return {};
  const double margin = Points(4);
  // The first part's frame sets the scale for all parts. A frame 1800 units wide and 2520 high
  // with a margin of 40 gives 800 / 1880, and a height of 2600 units, or 1107 pixels rounded up.
  const double scale = width / (parts.front().frame.width() + 2 * margin);
  double height = margin;
  for (const Part& part : parts) height += part.frame.height() + margin;
  QImage image(width, static_cast<int>(std::ceil(height * scale)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  SetUpPainter(painter);
  const Fonts fonts;  // of the box kinds, made once for a sheet
  double top = margin;
  for (const Part& part : parts) {
    painter.resetTransform();
    painter.scale(scale, scale);
    painter.translate(QPointF(margin, top) - part.frame.topLeft());
    // Replaces the clip of the part before, which resetting the transform leaves in place. The
    // margin around the frame keeps the outer half of its line from being cut off.
    painter.setClipRect(part.frame.adjusted(-margin, -margin, margin, margin));
    for (const Box& box : part.page->boxes) {
      // The index alone is not enough: two parts of a card can stand on one page, and the centre
      // tells which frame a box belongs to.
      if (box.card == card && part.frame.contains(box.rect.center())) PaintBox(painter, fonts, box);
    }
    top += part.frame.height() + margin;
  }
  painter.end();
  // Set after painting, since the painter would otherwise scale by it too and draw the card at
  // twice the size.
  image.setDevicePixelRatio(2);
  return image;
}

QByteArray PngBytes(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A buffer has no file name to tell the format by, so it is named. A null image writes nothing
  // and gives empty bytes.
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace ferrovane::print
