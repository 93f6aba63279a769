#include "window/form_style.h"

#include <QApplication>
#include <QGlyphRun>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace ferrovane {

namespace {

constexpr auto kStyleName = "FerrovaneFormStyle";

// Where the paragraph layout puts the top of a single line in `rect`: at its
// top, or with the line's ascent and descent centred in its height.
qreal LineTop(const QRect& rect, int flags, qreal ascent, qreal descent) {
  return (flags & Qt::AlignVCenter) ? rect.y() + (rect.height() - ascent - descent) / 2 : rect.y();
}

// A line reaching out of its rectangle is clipped to it, as the paragraph
// layout clips it, while this stands.
class ClipOverflow {
 public:
  ClipOverflow(QPainter& painter, const QRect& rect, const QRectF& line)
      : painter_(QRectF(rect).contains(line) ? nullptr : &painter) {
    if (!painter_) return;
    painter_->save();
    painter_->setClipRect(rect, Qt::IntersectClip);
  }
  ~ClipOverflow() {
    if (painter_) painter_->restore();
  }
  ClipOverflow(const ClipOverflow&) = delete;
  ClipOverflow& operator=(const ClipOverflow&) = delete;

 private:
  QPainter* painter_;
};

// Room around a copied element for the antialiased edges that reach past it.
constexpr int kCopyMargin = 1;

// An edit frame is drawn once at its smallest size, its corners this wide
// and one row and column between them, and then stretched to each edit.
constexpr int kEditFrameCorner = 4;

// The group box frame, ring by ring from the outside, each one pixel wide
// with softer corners: a faint line, a shade inside it, then a faint tint
// over the rest of the box. Each is a shade of the palette's text colour: as
// far from it towards the window colour as the grey given here is from
// black, laid over the ground with the alpha given.
struct FrameRing {
  QColor edge;
  QColor corner;
};
constexpr FrameRing kFrameRings[] = {
    {QColor(0x75, 0x75, 0x75, 0x32), QColor(0x27, 0x27, 0x27, 0x0d)},
    {QColor(0, 0, 0, 0x07), QColor(0x5a, 0x5a, 0x5a, 0x1f)},
};
constexpr QColor kFrameTint(0, 0, 0, 0x03);

// The shade in `palette`: the same on a disabled box, as the base style's
// frame is.
QColor InPalette(const QPalette& palette, const QColor& shade) {
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  const auto channel = [](int from, int towards, int by) {
    const int step = towards > from ? by : towards < from ? -by : 0;
    return std::clamp(from + step, 0, 255);
  };
  return QColor(channel(text.red(), window.red(), shade.red()),
                channel(text.green(), window.green(), shade.green()),
                channel(text.blue(), window.blue(), shade.blue()), shade.alpha());
}
// The frame starts below the title, as far as the base style puts it.
constexpr int kFrameTitleGap = 3;

// Qt hands a blended fill of 96 rows or more to its thread pool, which for
// the thin frames and the one scroll bar of the form costs more in waking
// threads than it saves; they are drawn in bands of fewer rows.
constexpr int kFillBand = 95;

void Fill(QPainter& painter, const QRect& rect, const QColor& color) {
  for (int top = rect.top(); top <= rect.bottom(); top += kFillBand)
    painter.fillRect(rect.left(), top, rect.width(), std::min(kFillBand, rect.bottom() + 1 - top),
                     color);
}

// `rect`'s rim: its four edges without the corners, and the corners.
void FillRing(QPainter& painter, const QRect& rect, const QColor& edge, const QColor& corner) {
  const QRect inside = rect.adjusted(1, 1, -1, -1);
  Fill(painter, {inside.left(), rect.top(), inside.width(), 1}, edge);
  Fill(painter, {inside.left(), rect.bottom(), inside.width(), 1}, edge);
  Fill(painter, {rect.left(), inside.top(), 1, inside.height()}, edge);
  Fill(painter, {rect.right(), inside.top(), 1, inside.height()}, edge);
  for (const QPoint point :
       {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
    painter.fillRect(QRect(point, QSize(1, 1)), corner);
}

// The top of the frame within a group box's rectangle: below the title or
// check box, if the box has either.
int FrameTop(const QStyle& style, const QStyleOption& option, const QWidget* widget) {
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  if (box && !box->isCheckable() && box->title().isEmpty()) return kFrameTitleGap;
  return std::max(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                  option.fontMetrics.height()) +
         kFrameTitleGap;
}

}  // namespace

size_t qHash(const FormStyle::LookKey& key, size_t seed) {
  return qHashMulti(seed, key.element, key.state, key.size.width(), key.size.height(),
                    key.pixelRatio, qHashRange(std::begin(key.colors), std::end(key.colors)));
}

FormStyle* FormStyle::Shared(const QFont& formFont) {
  QCoreApplication* application = QCoreApplication::instance();
  auto* style = application->findChild<FormStyle*>(kStyleName, Qt::FindDirectChildrenOnly);
  if (!style) {
    style = new FormStyle(formFont);
    style->setObjectName(kStyleName);
    style->setParent(application);
  }
  return style;
}

void FormStyle::Apply(QWidget& form) {
  FormStyle* style = Shared(form.font());
  form.setStyle(style);
  for (QWidget* widget : form.findChildren<QWidget*>()) widget->setStyle(style);
}

FormStyle::FormStyle(const QFont& formFont)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), formFont_(formFont) {}

// The form's text is hinted to the pixel grid and runs a pixel or so wider
// than the form was laid out for: the labels of check boxes and radio
// buttons stand a pixel closer to their indicators.
int FormStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  const int value = QProxyStyle::pixelMetric(metric, option, widget);
  switch (metric) {
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return value - 1;
    default:
      return value;
  }
}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
      DrawIndicator(element, *option, *painter, widget);
      break;
    case PE_FrameLineEdit:
      DrawEditFrame(*option, *painter, widget);
      break;
    case PE_FrameGroupBox:
      DrawFrame(*painter, option->rect.adjusted(0, FrameTop(*this, *option, widget), 0, 0),
                option->palette, widget);
      break;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      break;
  }
}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  // A scroll bar's parts stand where its rectangle would start at the origin,
  // as a scroll bar paints itself.
  if (control != CC_ScrollBar || option->rect.topLeft() != QPoint() ||
      option->rect.height() <= kFillBand) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // A tall scroll bar is drawn band by band into pictures of its width, so
  // that none of its fills spans as many rows as Qt hands to its threads.
  const QRect rect = option->rect;
  const qreal ratio = painter->device()->devicePixelRatio();
  for (int top = rect.top(); top <= rect.bottom(); top += kFillBand) {
    const QRect band(rect.left(), top, rect.width(), std::min(kFillBand, rect.bottom() + 1 - top));
    QImage picture(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter bandPainter(&picture);
    bandPainter.translate(-band.topLeft());
    QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
    bandPainter.end();
    painter->drawImage(band.topLeft(), picture);
  }
}

void FormStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                             const QPalette& palette, bool enabled, const QString& text,
                             QPalette::ColorRole textRole) const {
  // Enabled text on one line at the left, at the top or centred in the
  // height, without mnemonics, tabs or line breaks.
  constexpr int kOneLine = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::AlignVCenter |
                           Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextExpandTabs |
                           Qt::TextForceLeftToRight;
  const bool oneLine = enabled && !(flags & ~kOneLine) && !text.isEmpty() &&
                       std::ranges::none_of(text, [](QChar c) { return c == u'&' || c < u' '; });
  if (!oneLine) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    return;
  }
  const QPen pen = painter->pen();
  if (textRole != QPalette::NoRole) painter->setPen(QPen(palette.brush(textRole), pen.widthF()));
  if (!DrawLineInFormFont(*painter, rect, flags, text)) DrawLine(*painter, rect, flags, text);
  painter->setPen(pen);
}

void FormStyle::DrawLine(QPainter& painter, const QRect& rect, int flags,
                         const QString& text) const {
  const QFontMetricsF metrics(painter.font());
  const qreal top = LineTop(rect, flags, metrics.ascent(), metrics.descent());
  const ClipOverflow clip(painter, rect,
                          QRectF(rect.x(), top, metrics.horizontalAdvance(text), metrics.height()));
  painter.drawText(QPointF(rect.x(), top + metrics.ascent()), text);
}

// Text in the form font, at any size, is drawn from the form font's own
// outlines: its glyphs and advances straight from the font, without the text
// layout's itemizing and shaping, and without looking the font up again for
// the sizes of the form's title and headings. False where the font is
// another or lacks a glyph of the text.
bool FormStyle::DrawLineInFormFont(QPainter& painter, const QRect& rect, int flags,
                                   const QString& text) const {
  const QFont& font = painter.font();
  QFont sized = formFont_;
  sized.setPointSizeF(font.pointSizeF());
  if (!(sized == font)) return false;
  // The pixel size the font matching gives the point size.
  const qreal pixels = font.pointSizeF() * painter.device()->logicalDpiY() / 72;
  const int pixelSize = qRound(std::floor(pixels * 100 + 0.5) / 100);
  auto raw = formFontSizes_.constFind(pixelSize);
  if (raw == formFontSizes_.cend()) {
    QRawFont outlines = QRawFont::fromFont(formFont_);
    outlines.setPixelSize(pixelSize);
    raw = formFontSizes_.insert(pixelSize, outlines);
  }
  const QList<quint32> glyphs = raw->glyphIndexesForString(text);
  if (glyphs.contains(0u)) return false;
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  QPointF position;
  for (const QPointF& advance : raw->advancesForGlyphIndexes(glyphs)) {
    positions.append(position);
    position += advance;
  }
  QGlyphRun run;
  run.setRawFont(*raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  const qreal top = LineTop(rect, flags, raw->ascent(), raw->descent());
  const ClipOverflow clip(painter, rect,
                          QRectF(rect.x(), top, position.x(), raw->ascent() + raw->descent()));
  painter.drawGlyphRun(QPointF(rect.x(), top + raw->ascent()), run);
  return true;
}

// On a ground of one known colour the frame is filled with the colours it
// shows there, which the raster engine fills far faster than it blends.
void FormStyle::DrawFrame(QPainter& painter, const QRect& frame, const QPalette& palette,
                          const QWidget* box) const {
  const std::optional<QColor> ground = Ground(box);
  const auto on = [&](const QColor& shade) {
    const QColor color = InPalette(palette, shade);
    return ground ? Over(color, *ground) : color;
  };
  // The frame's own rectangle leaves its top and left pixel empty.
  QRect ringRect = frame.adjusted(1, 1, 0, 0);
  for (const FrameRing& ring : kFrameRings) {
    FillRing(painter, ringRect, on(ring.edge), on(ring.corner));
    ringRect.adjust(1, 1, -1, -1);
  }
  Fill(painter, ringRect, on(kFrameTint));
}

std::optional<QColor> FormStyle::Ground(const QWidget* box) const {
  QList<const QWidget*> tints;
  const QWidget* ground = box ? box->parentWidget() : nullptr;
  for (; qobject_cast<const QGroupBox*>(ground); ground = ground->parentWidget())
    tints.prepend(ground);
  if (!ground || !(ground->isWindow() || ground->autoFillBackground())) return std::nullopt;
  const QBrush brush = ground->palette().brush(ground->backgroundRole());
  if (brush.style() != Qt::SolidPattern || !brush.isOpaque()) return std::nullopt;
  QColor color = brush.color();
  for (const QWidget* tinted : tints) color = Over(InPalette(tinted->palette(), kFrameTint), color);
  return color;
}

QColor FormStyle::Over(const QColor& top, const QColor& below) const {
  const std::pair key(top.rgba(), below.rgba());
  auto found = blends_.constFind(key);
  if (found == blends_.cend()) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(below);
    QPainter(&pixel).fillRect(pixel.rect(), top);
    found = blends_.insert(key, pixel.pixel(0, 0));
  }
  return QColor::fromRgb(*found);
}

void FormStyle::DrawIndicator(PrimitiveElement element, const QStyleOption& option,
                              QPainter& painter, const QWidget* widget) const {
  painter.drawPixmap(option.rect.topLeft() - QPoint(kCopyMargin, kCopyMargin),
                     Copy(element, option, painter, widget));
}

const QPixmap& FormStyle::Copy(PrimitiveElement element, const QStyleOption& option,
                               const QPainter& painter, const QWidget* widget) const {
  LookKey key{element,
              static_cast<int>(option.state),
              option.rect.size(),
              painter.device()->devicePixelRatio(),
              {}};
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    key.colors[role] = option.palette.color(QPalette::ColorRole(role)).rgba();
  auto found = copies_.constFind(key);
  if (found == copies_.cend()) found = copies_.insert(key, Drawn(key, option, widget));
  return *found;
}

QPixmap FormStyle::Drawn(const LookKey& key, const QStyleOption& option,
                         const QWidget* widget) const {
  const QSize size = key.size + QSize(2 * kCopyMargin, 2 * kCopyMargin);
  QPixmap pixmap(size * key.pixelRatio);
  pixmap.setDevicePixelRatio(key.pixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.translate(kCopyMargin - option.rect.left(), kCopyMargin - option.rect.top());
  QProxyStyle::drawPrimitive(key.element, &option, &painter, widget);
  return pixmap;
}

void FormStyle::DrawEditFrame(const QStyleOption& option, QPainter& painter,
                              const QWidget* widget) const {
  constexpr int c = kEditFrameCorner;
  const QRect target = option.rect;
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
  // A focused frame is drawn highlighted, once.
  if (!frame || (option.state & State_HasFocus) || target.width() <= 2 * c ||
      target.height() <= 2 * c) {
    QProxyStyle::drawPrimitive(PE_FrameLineEdit, &option, &painter, widget);
    return;
  }
  QStyleOptionFrame smallest = *frame;
  smallest.rect = QRect(0, 0, 2 * c + 1, 2 * c + 1);
  const QPixmap& pixmap = Copy(PE_FrameLineEdit, smallest, painter, widget);
  // A piece of the drawn frame, in the pixmap's own pixels.
  const auto piece = [ratio = pixmap.devicePixelRatio()](int x, int y, int width, int height) {
    return QRectF((kCopyMargin + x) * ratio, (kCopyMargin + y) * ratio, width * ratio,
                  height * ratio);
  };
  const int middleWidth = target.width() - 2 * c;
  const int middleHeight = target.height() - 2 * c;
  const int right = target.right() - c + 1;
  const int bottom = target.bottom() - c + 1;
  painter.drawPixmap(QRectF(target.left(), target.top(), c, c), pixmap, piece(0, 0, c, c));
  painter.drawPixmap(QRectF(right, target.top(), c, c), pixmap, piece(c + 1, 0, c, c));
  painter.drawPixmap(QRectF(target.left(), bottom, c, c), pixmap, piece(0, c + 1, c, c));
  painter.drawPixmap(QRectF(right, bottom, c, c), pixmap, piece(c + 1, c + 1, c, c));
  painter.drawPixmap(QRectF(target.left() + c, target.top(), middleWidth, c), pixmap,
                     piece(c, 0, 1, c));
  painter.drawPixmap(QRectF(target.left() + c, bottom, middleWidth, c), pixmap,
                     piece(c, c + 1, 1, c));
  painter.drawPixmap(QRectF(target.left(), target.top() + c, c, middleHeight), pixmap,
                     piece(0, c, c, 1));
  painter.drawPixmap(QRectF(right, target.top() + c, c, middleHeight), pixmap,
                     piece(c + 1, c, c, 1));
}

}  // namespace ferrovane
