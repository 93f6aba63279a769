#pragma once

// A chart of a stat against a varied control, one line a series, drawn by
// Qt Charts. The charts live in a library of their own that the window loads
// the first time a chart is shown, so that starting the window never loads
// Qt Charts: this header is all the window knows of them.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace ferrovane {

struct ChartSeries {
  QString name;
  std::vector<QPointF> points;
  std::vector<int> variants;  // the variant of each point
};

struct ChartData {
  QString title;
  // The axes' titles, as the form and the statblock name them, with their
  // units: "Damage (dice)", "Weight (lbs)".
  QString xTitle;
  QString yTitle;
  // The names of the x and the y in a point's text: "Damage", "Weight".
  QString xName;
  QString yName;
  // What the series stand for, where there are several: the second control.
  QString seriesTitle;
  // The names of the x values 0, 1, 2... where the control is a choice or a
  // flag; empty for a number, whose x is its value.
  QStringList xCategories;
  // Whole numbers only along the axis: ticks at whole numbers.
  bool xWhole = false;
  bool yWhole = false;
  std::vector<ChartSeries> series;
};

class VariantChart {
 public:
  virtual ~VariantChart() = default;
  // The chart's widget, owned by the parent it was made with.
  virtual QWidget* Widget() = 0;
  virtual void Show(const ChartData& data) = 0;
  // The points' texts for a user hovering over them: "x: y".
  virtual QString PointText(int series, int point) const = 0;

  // Called with the variant of a point the user clicks.
  std::function<void(int variant)> picked;
};

// The name the chart library exports its maker under.
inline constexpr char kVariantChartMaker[] = "ferrovane_make_variant_chart";
using VariantChartMaker = VariantChart* (*)(QWidget* parent);

// A new chart in `parent`, the caller's to delete (its widget is the
// parent's); null when the chart library is not installed beside the
// program, with the reason in `problem`.
VariantChart* MakeVariantChart(QWidget* parent, QString& problem);

}  // namespace ferrovane
