#pragma once

// The style of the design window: the application's style, with the check
// box and radio button indicators and the edit frames drawn once per look and
// then copied, the group box frame drawn with plain fills, a line of text
// drawn without the paragraph layout, and the memo's scroll bar drawn in
// bands. The form shows some 150 indicators, 10 edits, 18 group boxes and 170
// lines of text, and drawing them the base style's way was most of the cost
// of its first frame.
//
// Why it exists: start-up time alone. Drawing from copies changes no pixel:
// tests/window/form_style_test.cpp draws every indicator, edit frame, line
// of the form's text and the scroll bar both ways and compares the pictures
// (the group box frames within a tolerance of anti-aliasing). It can go when
// the base style draws the form's first frame about as fast, as
// bench/startup.py measures: then the application's style alone will do.

#include <QFont>
#include <QHash>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QRawFont>
#include <optional>
#include <utility>

namespace ferrovane {

class FormStyle : public QProxyStyle {
 public:
  // A style for the forms of the application, owned by the application;
  // `formFont` is the font of the forms' text.
  static FormStyle* Shared(const QFont& formFont);
  // Gives `form` and every widget on it the shared style of the form's font.
  static void Apply(QWidget& form);

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text,
                    QPalette::ColorRole textRole = QPalette::NoRole) const override;

 private:
  explicit FormStyle(const QFont& formFont);

  // The look of one copied element: everything the base style draws it from.
  struct LookKey {
    PrimitiveElement element;
    int state;
    QSize size;
    qreal pixelRatio;
    // Every colour of the palette's current group.
    QRgb colors[QPalette::NColorRoles];

    bool operator==(const LookKey&) const = default;
  };
  friend size_t qHash(const LookKey& key, size_t seed);

  void DrawIndicator(PrimitiveElement element, const QStyleOption& option, QPainter& painter,
                     const QWidget* widget) const;
  // The element as the base style draws it for `option`, drawn once per look.
  const QPixmap& Copy(PrimitiveElement element, const QStyleOption& option, const QPainter& painter,
                      const QWidget* widget) const;
  QPixmap Drawn(const LookKey& key, const QStyleOption& option, const QWidget* widget) const;
  void DrawEditFrame(const QStyleOption& option, QPainter& painter, const QWidget* widget) const;

  // The frame in the text colour of `palette`.
  void DrawFrame(QPainter& painter, const QRect& frame, const QPalette& palette,
                 const QWidget* box) const;
  // The colour a group box stands on, where it is one plain colour: its first
  // ancestor that paints its background, tinted by each group box between.
  std::optional<QColor> Ground(const QWidget* box) const;
  // `top` laid over `below` as the raster engine blends them.
  QColor Over(const QColor& top, const QColor& below) const;

  void DrawLine(QPainter& painter, const QRect& rect, int flags, const QString& text) const;
  bool DrawLineInFormFont(QPainter& painter, const QRect& rect, int flags,
                          const QString& text) const;

  QFont formFont_;
  mutable QHash<LookKey, QPixmap> copies_;
  mutable QHash<std::pair<QRgb, QRgb>, QRgb> blends_;
  // The form font's outlines at the pixel sizes drawn so far.
  mutable QHash<int, QRawFont> formFontSizes_;
};

}  // namespace ferrovane
