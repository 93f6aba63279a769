#pragma once

// The style of the design window: the application's style, with the check
// box and radio button indicators drawn once per look and then copied, and
// the group box frame drawn with plain fills. The form shows some 150
// indicators and 18 group boxes, and drawing each one anew with antialiased
// paths and a stretched picture is most of the cost of the first frame.

#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

namespace ferrovane {

class FormStyle : public QProxyStyle {
 public:
  // A style for the forms of the application, owned by the application.
  static FormStyle* Shared();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  FormStyle();

  // The look of one indicator: everything the base style draws it from.
  struct IndicatorKey {
    PrimitiveElement element;
    int state;
    QSize size;
    qreal pixelRatio;
    QRgb colors[5];

    bool operator==(const IndicatorKey&) const = default;
  };
  friend size_t qHash(const IndicatorKey& key, size_t seed);

  void DrawIndicator(PrimitiveElement element, const QStyleOption& option, QPainter& painter,
                     const QWidget* widget) const;
  QPixmap DrawnIndicator(const IndicatorKey& key, const QStyleOption& option,
                         const QWidget* widget) const;

  mutable QHash<IndicatorKey, QPixmap> indicators_;
};

}  // namespace ferrovane
