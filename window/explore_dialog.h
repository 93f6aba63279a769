#pragma once

// Design > Explore Variants: how the form's design changes as one or two of
// its controls vary. The variants run on every core beside the window; their
// stats come as a table and as a chart of a stat against the first control's
// value, a line for each value of the second; a variant picked in the table
// or the chart is applied to the form as one step of its history. As with
// Find, the results are those of the form as it stood at Explore: once it
// has changed in a control not varied they are marked out of date, and Apply
// sets only the varied controls on the form as it stands.

#include <QDialog>
#include <memory>
#include <vector>

#include "batch/variant_space.h"
#include "design/statblock.h"
#include "window/background_job.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTableWidget;
class QVBoxLayout;

namespace ferrovane {

class DesignForm;
class VariantChart;

class ExploreDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ExploreDialog(DesignForm& form, QWidget* parent = nullptr);
  ~ExploreDialog() override;

  // The controls varied, as "NAME=VALUES" (one or two), and the stat the
  // chart shows.
  void SetVaried(const QStringList& axes);
  void SetChartStat(const QString& label);

  // Runs the variants of the rows as they stand; false, with the problem
  // shown, when a row is wrong.
  bool Explore();
  bool Running() const { return running_; }
  QString Status() const;
  int VariantCount() const;
  // The chart's lines as drawn, for a reader without the picture.
  const VariantChart* Chart() const { return chart_.get(); }
  // Sets the varied controls of the variant in that row of the table on the
  // form, as one step.
  void Apply(int row);
  // The form has changed since the run in a control it did not vary.
  bool OutOfDate() const;

 protected:
  void done(int result) override;

 signals:
  // The variants have run and the table and the chart show them.
  void explored();
  // A variant has been applied to the form.
  void applied();

 private:
  // What the table and the chart show of one variant.
  struct Result {
    StatValues values;
    std::vector<QString> texts;  // by result column
  };

  void Receive(std::vector<Result> results);
  void ShowTable();
  void ShowChart();
  void MarkOutOfDate();

  DesignForm& form_;
  std::vector<QComboBox*> controls_;
  std::vector<QLineEdit*> values_;
  QComboBox* chartStat_;
  QLabel* status_;
  QLabel* outOfDate_;
  QTableWidget* table_;
  QSplitter* split_;
  QVBoxLayout* chartPlace_;
  std::unique_ptr<VariantChart> chart_;

  // Shared with the run over it, which may outlive the dialog.
  std::shared_ptr<batch::VariantSpace> space_;
  std::vector<Result> results_;
  bool running_ = false;
  BackgroundJob run_;
};

}  // namespace ferrovane
