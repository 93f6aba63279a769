#include "window/variant_chart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#ifndef FERROVANE_CHARTS_DIR
#error "FERROVANE_CHARTS_DIR must name the chart library's folder below the prefix"
#endif

namespace ferrovane {

namespace {

// The chart library's maker: the library beside the program (the build
// tree), or where the installed program's prefix keeps it. Loaded once and
// kept.
VariantChartMaker LoadMaker(QString& problem) {
  const QString here = QCoreApplication::applicationDirPath();
  const QStringList places = {here, QDir(here).filePath("../" FERROVANE_CHARTS_DIR)};
  for (const QString& place : places) {
    static QLibrary library;
    library.setFileName(QDir(place).filePath("ferrovane_charts"));
    if (!library.load()) {
      problem = library.errorString();
      continue;
    }
    if (auto maker = reinterpret_cast<VariantChartMaker>(library.resolve(kVariantChartMaker))) {
      return maker;
    }
    problem = library.errorString();
  }
  return nullptr;
}

}  // namespace

VariantChart* MakeVariantChart(QWidget* parent, QString& problem) {
  static QString loadProblem;
  static const VariantChartMaker maker = LoadMaker(loadProblem);
  problem = loadProblem;
  return maker ? maker(parent) : nullptr;
}

}  // namespace ferrovane
