// The variant chart drawn with Qt Charts: a line with its points a series,
// a tooltip over each point, a click picking its variant.

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "window/variant_chart.h"

namespace ferrovane {

namespace {

// Keeps one view for its whole life and builds a new chart for each Show. The hover and click
// handlers find their data by series index in data_, so data_ and the chart on view have to change
// together.
class QtVariantChart : public VariantChart {
 public:
  explicit QtVariantChart(QWidget* parent) : view_(new QChartView(parent)) {
    view_->setObjectName("VariantChart");
    view_->setAccessibleName("Chart");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(240);
  }

  QWidget* Widget() override { return view_; }

  void Show(const ChartData& data) override {
    data_ = data;
    auto* chart = new QChart;
    chart->setTitle(data.title);
    auto* x = new QValueAxis;
    x->setTitleText(data.xTitle);
    auto* y = new QValueAxis;
    y->setTitleText(data.yTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The limits start inverted: data without a point leaves low above high and bottom above top,
    // and the range calls below are skipped.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::lowest();
    for (std::size_t s = 0; s < data.series.size(); ++s) {
      const ChartSeries& shown = data.series[s];
      auto* line = new QLineSeries;
      line->setName(shown.name);
      line->setPointsVisible(true);
      for (const QPointF& point : shown.points) {
        line->append(point);
        low = std::min(low, point.x());
        high = std::max(high, point.x());
        bottom = std::min(bottom, point.y());
        top = std::max(top, point.y());
      }
      chart->addSeries(line);
      line->attachAxis(x);
      line->attachAxis(y);
      // The handlers hold the index rather than `shown`, whose data may be gone by the time the
      // pointer moves.
      QObject::connect(line, &QLineSeries::hovered, view_,
                       [this, s](const QPointF& at, bool entered) {
                         if (!entered) return QToolTip::hideText();
                         const int point = Nearest(s, at);
                         if (point >= 0)
                           QToolTip::showText(QCursor::pos(), PointText(int(s), point));
                       });
      QObject::connect(line, &QLineSeries::clicked, view_, [this, s](const QPointF& at) {
        const int point = Nearest(s, at);
        // A point's place in the series is its place in variants too, so both lists need the same
        // order and length.
        if (point >= 0 && picked) picked(data_.series[s].variants[std::size_t(point)]);
      });
    }
    if (!data.xCategories.isEmpty()) {
      // A choice's items at their indexes along the axis.
      chart->removeAxis(x);
      auto* categories = new QCategoryAxis;
      categories->setTitleText(data.xTitle);
      categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      for (int i = 0; i < data.xCategories.size(); ++i) {
        categories->append(data.xCategories[i], i);
      }
      // Half a step of room at either end: three items span -0.5 to 2.5.
      categories->setRange(-0.5, data.xCategories.size() - 0.5);
      chart->addAxis(categories, Qt::AlignBottom);
      for (QAbstractSeries* series : chart->series()) series->attachAxis(categories);
      // removeAxis handed the axis back to this code, so it has to be freed here.
      delete x;
    } else if (low <= high) {
      // A single x value would give a range of no width: 4 alone is shown from 4 to 5.
      x->setRange(low, high > low ? high : low + 1);
    }
    if (bottom <= top) {
      y->setRange(bottom, top > bottom ? top : bottom + 1);
      y->applyNiceNumbers();
    }
    // setChart takes the new chart over but lets go of the old one without deleting it.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
  }

  // With several series a tip reads like "TL 7, Length 20: Damage 9"; with one, the part before
  // "Length" is left out.
  QString PointText(int series, int point) const override {
    const ChartSeries& shown = data_.series[std::size_t(series)];
    const QPointF at = shown.points[std::size_t(point)];
    const QString x = data_.xCategories.isEmpty() ? QString::number(at.x())
                                                  : data_.xCategories.value(int(at.x()));
    const QString name = data_.series.size() > 1
                             ? data_.seriesTitle + u' ' + shown.name + QStringLiteral(", ")
                             : QString();
    return QStringLiteral("%1%2 %3: %4 %5")
        .arg(name, data_.xTitle, x, data_.yTitle, QString::number(at.y()));
  }

 private:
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

  QChartView* view_;
  ChartData data_;
};

}  // namespace

}  // namespace ferrovane

// C linkage keeps the exported name unmangled, so it can be looked up by name in a loaded library.
extern "C" Q_DECL_EXPORT ferrovane::VariantChart* ferrovane_make_variant_chart(QWidget* parent) {
  return new ferrovane::QtVariantChart(parent);
}
