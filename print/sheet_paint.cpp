#include "print/sheet_paint.h"

#include <QBuffer>
#include <QColor>
#include <QLocale>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#ifdef __GLIBC__
#include <langinfo.h>
#endif

namespace ferrovane::print {

namespace {

constexpr double kMarginMillimetres = 12;
constexpr double kFrameRadius = 4 * kUnitsPerPoint;
const QColor kFrameColor(0x70, 0x70, 0x70);
const QColor kStoppedColor(0xa0, 0x10, 0x10);

QPen Pen(const QColor& color, double points) {
  return QPen(color, points * kUnitsPerPoint);
}

// The fonts of the box kinds, made once for a sheet.
using Fonts = std::vector<QFont>;

Fonts SheetFonts() {
  Fonts fonts;
  for (int kind = 0; kind <= static_cast<int>(BoxKind::Footer); ++kind) {
    fonts.push_back(FontOf(static_cast<BoxKind>(kind)));
  }
  return fonts;
}

void PaintText(QPainter& painter, const Fonts& fonts, const Box& box, int alignment,
               const QString& text) {
  painter.setFont(fonts[static_cast<std::size_t>(box.kind)]);
  painter.drawText(box.rect, alignment | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void PaintText(QPainter& painter, const Fonts& fonts, const Box& box, int alignment) {
  PaintText(painter, fonts, box, alignment, box.text);
}

void PaintBox(QPainter& painter, const Fonts& fonts, const Box& box) {
  switch (box.kind) {
    case BoxKind::Frame:
      painter.setPen(Pen(kFrameColor, 0.6));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box.rect, kFrameRadius, kFrameRadius);
      return;
    case BoxKind::Separator: {
      painter.setPen(Pen(kFrameColor, 0.4));
      const double y = box.rect.center().y();
      painter.drawLine(QPointF(box.rect.left(), y), QPointF(box.rect.right(), y));
      return;
    }
    case BoxKind::Footer:
      painter.setPen(Pen(Qt::black, 1));
      PaintText(painter, fonts, box, Qt::AlignHCenter | Qt::AlignBottom);
      return;
    case BoxKind::StoppedMark:
    case BoxKind::Message:
      painter.setPen(Pen(kStoppedColor, 1));
      PaintText(painter, fonts, box, Qt::AlignLeft | Qt::AlignTop);
      return;
    case BoxKind::Label:
      painter.setPen(Pen(Qt::black, 1));
      PaintText(painter, fonts, box, Qt::AlignRight | Qt::AlignTop, box.text.trimmed());
      return;
    case BoxKind::Caption:
    case BoxKind::Heading:
    case BoxKind::Value:
    case BoxKind::Variant:
    case BoxKind::Note:
    case BoxKind::Feature:
      painter.setPen(Pen(Qt::black, 1));
      PaintText(painter, fonts, box, Qt::AlignLeft | Qt::AlignTop);
      return;
  }
}

}  // namespace

QPageSize LocalePageSize() {
#ifdef __GLIBC__
  // The paper of LC_PAPER, given by its width in millimetres.
  const auto width =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  return QPageSize(width == 216 ? QPageSize::Letter : QPageSize::A4);
#else
  return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4);
#endif
}

QPageLayout SheetPageLayout(const QPageSize& size) {
  const QMarginsF margins(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                          kMarginMillimetres);
  return QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

QSizeF PrintableArea(const QPagedPaintDevice& device) {
  return device.pageLayout().paintRect(QPageLayout::Point).size() * kUnitsPerPoint;
}

bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device) {
  std::vector<int> pages(sheet.pages.size());
  std::iota(pages.begin(), pages.end(), 0);
  return PaintSheet(sheet, device, pages);
}

bool PaintSheet(const Sheet& sheet, QPagedPaintDevice& device, std::span<const int> pages) {
  if (pages.empty()) return false;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double units = 72 * kUnitsPerPoint;
  const Fonts fonts = SheetFonts();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !device.newPage()) return false;
    painter.resetTransform();
    painter.scale(device.logicalDpiX() / units, device.logicalDpiY() / units);
    for (const Box& box : sheet.pages[static_cast<std::size_t>(pages[i])].boxes) {
      PaintBox(painter, fonts, box);
    }
  }
  return painter.end();
}

std::vector<int> PagesToPrint(int pages, const PageRun& run) {
  std::vector<int> chosen;
  for (int page = 0; page < pages; ++page) {
    if (run.ranges.isEmpty() || run.ranges.contains(page + 1)) chosen.push_back(page);
  }
  if (run.lastFirst) std::ranges::reverse(chosen);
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

bool PrintCards(std::span<const SheetCard> cards, QPagedPaintDevice& device, int perRow) {
  return PaintSheet(LayoutSheet(cards, PrintableArea(device), perRow), device);
}

QByteArray CardsPdf(std::span<const SheetCard> cards, const QPageSize& size, const QString& title,
                    int perRow) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(SheetPageLayout(size));
    writer.setCreator(QStringLiteral("Ferrovane"));
    writer.setTitle(title);
    if (!PrintCards(cards, writer, perRow)) return {};
  }
  return pdf;
}

}  // namespace ferrovane::print
