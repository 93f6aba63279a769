// The variant chart drawn with Qt Charts: a line with its points a series,
// each in a colour and a dash of its own, named in a legend beside the plot;
// a tooltip over each point that stays while the pointer rests on it, a
// click picking its variant.

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "window/variant_chart.h"

namespace ferrovane {

namespace {

// The dashes the lines take in turn, beside their colours.
constexpr std::array kDashes = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

// Hues a golden angle apart: every line a colour of its own, and lines next
// to each other far apart on the colour wheel.
constexpr double kGoldenAngle = 137.50776405;

// Whole-number ticks: about this many along an axis, a step of 1, 2 or 5
// times a power of ten.
constexpr double kWholeTicks = 8;

// How near the pointer must rest to a point for its tooltip to stay.
constexpr int kTipReach = 10;

QPen LinePen(std::size_t line) {
  QPen pen(QColor::fromHsvF(std::fmod(double(line) * kGoldenAngle, 360.0) / 360.0, 0.85,
                            line % 2 == 0 ? 0.75 : 0.55));
  pen.setWidthF(2);
  pen.setStyle(kDashes[(line / 2) % kDashes.size()]);
  return pen;
}

// A sample of the line's pen for the legend.
QIcon LineSample(const QPen& pen, int height) {
  QPixmap sample(3 * height, height);
  sample.fill(Qt::transparent);
  QPainter painter(&sample);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
  painter.drawLine(QPointF(1, height / 2.0), QPointF(3 * height - 1, height / 2.0));
  painter.setBrush(pen.color());
  painter.drawEllipse(QPointF(1.5 * height, height / 2.0), 2.5, 2.5);
  return QIcon(sample);
}

double WholeStep(double span) {
  const double raw = std::max(1.0, span / kWholeTicks);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10 * power;
}

// Ticks at whole numbers from the first whole number of the range on.
void TickWholeNumbers(QValueAxis& axis, double low, double high) {
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(std::ceil(low));
  axis.setTickInterval(WholeStep(high - low));
  axis.setLabelFormat("%.0f");
}

class QtVariantChart : public VariantChart {
 public:
  explicit QtVariantChart(QWidget* parent)
      : box_(new QWidget(parent)),
        view_(new QChartView),
        legendTitle_(new QLabel),
        legend_(new QListWidget) {
    view_->setObjectName("VariantChart");
    view_->setAccessibleName("Chart");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(160);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view_->viewport()->installEventFilter(new TipKeeper(*this));
    legend_->setObjectName("ChartLegend");
    legend_->setAccessibleName("Legend");
    legend_->setSelectionMode(QAbstractItemView::NoSelection);
    legend_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendTitle_->setBuddy(legend_);
    auto* side = new QVBoxLayout;
    side->addWidget(legendTitle_);
    side->addWidget(legend_, 1);
    auto* layout = new QHBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(side);
  }

  QWidget* Widget() override { return box_; }

  void Show(const ChartData& data) override {
    data_ = data;
    tip_.clear();
    auto* chart = new QChart;
    chart->setTitle(data.title);
    chart->legend()->hide();
    auto* y = new QValueAxis;
    y->setTitleText(data.yTitle);
    chart->addAxis(y, Qt::AlignLeft);
    QAbstractAxis* x = XAxis(data);
    chart->addAxis(x, Qt::AlignBottom);
    for (std::size_t s = 0; s < data.series.size(); ++s) {
      auto* line = new QLineSeries;
      line->setName(data.series[s].name);
      line->setPointsVisible(true);
      line->setPen(LinePen(s));
      for (const QPointF& point : data.series[s].points) line->append(point);
      chart->addSeries(line);
      line->attachAxis(x);
      line->attachAxis(y);
      QObject::connect(line, &QLineSeries::hovered, view_,
                       [this, s](const QPointF& at, bool entered) {
                         if (entered) ShowTip(s, at);
                       });
      QObject::connect(line, &QLineSeries::clicked, view_, [this, s](const QPointF& at) {
        const int point = Nearest(s, at);
        if (point >= 0 && picked) picked(data_.series[s].variants[std::size_t(point)]);
      });
    }
    RangeY(*y);
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
    ShowLegend();
  }

  QString PointText(int series, int point) const override {
    const ChartSeries& shown = data_.series[std::size_t(series)];
    const QPointF at = shown.points[std::size_t(point)];
    const QString x = data_.xCategories.isEmpty() ? QString::number(at.x())
                                                  : data_.xCategories.value(int(at.x()));
    const QString name = data_.series.size() > 1
                             ? data_.seriesTitle + u' ' + shown.name + QStringLiteral(", ")
                             : QString();
    return QStringLiteral("%1%2 %3: %4 %5")
        .arg(name, data_.xName, x, data_.yName, QString::number(at.y()));
  }

 private:
  // The x axis: a choice's items at their indexes, else the numbers' range.
  QAbstractAxis* XAxis(const ChartData& data) const {
    if (!data.xCategories.isEmpty()) {
      auto* categories = new QCategoryAxis;
      categories->setTitleText(data.xTitle);
      categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      for (int i = 0; i < data.xCategories.size(); ++i) {
        categories->append(data.xCategories[i], i);
      }
      categories->setRange(-0.5, data.xCategories.size() - 0.5);
      return categories;
    }
    auto* x = new QValueAxis;
    x->setTitleText(data.xTitle);
    const auto [low, high] = Span([](const QPointF& p) { return p.x(); });
    if (low <= high) {
      x->setRange(low, high > low ? high : low + 1);
      if (data.xWhole) TickWholeNumbers(*x, low, high > low ? high : low + 1);
    }
    return x;
  }

  void RangeY(QValueAxis& y) const {
    const auto [bottom, top] = Span([](const QPointF& p) { return p.y(); });
    if (bottom > top) return;
    y.setRange(bottom, top > bottom ? top : bottom + 1);
    y.applyNiceNumbers();
    if (data_.yWhole) TickWholeNumbers(y, y.min(), y.max());
  }

  // The lowest and the highest coordinate of every point.
  template <typename Coordinate>
  std::pair<double, double> Span(Coordinate coordinate) const {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const ChartSeries& series : data_.series) {
      for (const QPointF& point : series.points) {
        low = std::min(low, coordinate(point));
        high = std::max(high, coordinate(point));
      }
    }
    return {low, high};
  }

  // A legend of several lines beside the plot, each name whole, scrolling
  // where there are more than it can show.
  void ShowLegend() {
    legend_->clear();
    const bool several = data_.series.size() > 1;
    legend_->setVisible(several);
    legendTitle_->setVisible(several);
    if (!several) return;
    legendTitle_->setText(data_.seriesTitle + u':');
    const int height = legend_->fontMetrics().height();
    legend_->setIconSize(QSize(3 * height, height));
    for (std::size_t s = 0; s < data_.series.size(); ++s) {
      legend_->addItem(new QListWidgetItem(LineSample(LinePen(s), height), data_.series[s].name));
    }
    legend_->setFixedWidth(legend_->sizeHintForColumn(0) + 2 * legend_->frameWidth() +
                           legend_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }

  // The point's text beside the pointer, until the pointer leaves the point.
  void ShowTip(std::size_t series, const QPointF& at) {
    const int point = Nearest(series, at);
    if (point < 0) return;
    QWidget* viewport = view_->viewport();
    const QPoint pointer = viewport->mapFromGlobal(QCursor::pos());
    tipReach_ = QRect(pointer - QPoint(kTipReach, kTipReach), QSize(2, 2) * kTipReach);
    tip_ = PointText(int(series), point);
    QToolTip::showText(QCursor::pos(), tip_, viewport, tipReach_, std::numeric_limits<int>::max());
  }

  // The help event of a pointer at rest, which the chart's scene answers by
  // hiding every tooltip (none of its items has one): near the point shown,
  // the point's text stays.
  bool KeepTip(const QHelpEvent& help) {
    if (tip_.isEmpty() || !tipReach_.contains(help.pos())) return false;
    QToolTip::showText(help.globalPos(), tip_, view_->viewport(), tipReach_,
                       std::numeric_limits<int>::max());
    return true;
  }

  // The point of the series nearest to where the pointer is.
  int Nearest(std::size_t series, const QPointF& at) const {
    // Only x is compared: with points at 10, 20 and 30, a pointer at 24 picks index 1. A tie keeps
    // the earlier point, and an empty series gives -1, which the callers test.
    const std::vector<QPointF>& points = data_.series[series].points;
    int best = -1;
    double distance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double d = std::abs(points[i].x() - at.x());
      if (d < distance) {
        distance = d;
        best = int(i);
      }
    }
    return best;
  }

  // Answers the view's help events with KeepTip.
  class TipKeeper : public QObject {
   public:
    explicit TipKeeper(QtVariantChart& chart) : QObject(chart.view_), chart_(chart) {}
    bool eventFilter(QObject*, QEvent* event) override {
      return event->type() == QEvent::ToolTip && chart_.KeepTip(*static_cast<QHelpEvent*>(event));
    }

   private:
    QtVariantChart& chart_;
  };

  QWidget* box_;
  QChartView* view_;
  QString tip_;
  QRect tipReach_;
  QLabel* legendTitle_;
  QListWidget* legend_;
  ChartData data_;
};

}  // namespace

}  // namespace ferrovane

// C linkage keeps the exported name unmangled, so it can be looked up by name in a loaded library.
extern "C" Q_DECL_EXPORT ferrovane::VariantChart* ferrovane_make_variant_chart(QWidget* parent) {
  return new ferrovane::QtVariantChart(parent);
}
