#pragma once

// Design > Find a Design: the lightest, cheapest or otherwise best variants
// of the form's design that meet the figures asked for. The user names the
// controls that may vary and over what (as `ferrovane-cli search --vary`
// takes them), the constraints as rows of stat, comparison and value, and
// the objective; the search runs on every core beside the window, with a
// progress bar and Cancel, and a design picked from the best is applied to
// the form as one step of its history. The results are those of the form as
// it stood at Search: once it has changed in a control not varied they are
// marked out of date, and Apply sets only the varied controls on the form as
// it stands.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "batch/design_search.h"
#include "batch/variant_space.h"
#include "window/background_job.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace ferrovane {

class DesignForm;

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(DesignForm& form, QWidget* parent = nullptr);
  ~FindDialog() override;

  // The rows as the user could have filled them in: each control varied as
  // "NAME=VALUES", each constraint as "Damage>=6d".
  void SetVaried(const QStringList& axes);
  void SetConstraints(const QStringList& constraints);
  // The objective: a stat to minimize or maximize; none for an empty label.
  void SetObjective(const QString& stat, bool maximize);

  // Starts the search of the rows as they stand; false, with the problem
  // shown, when a row is wrong.
  bool Search();
  void Cancel();
  bool Searching() const { return searching_; }
  // The problem of the last search, or what it found.
  QString Status() const;
  int ResultCount() const;
  // Sets the varied controls of the result in that row of the table on the
  // form, as one step.
  void Apply(int row);
  // The form has changed since the search in a control it did not vary.
  bool OutOfDate() const;

 signals:
  // A search has ended, found something or not, or was cancelled.
  void finished();
  // A result has been applied to the form.
  void applied();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void AddVaried(const QString& name = {}, const QString& values = {});
  // The rows made so far, whose count numbers the next row's fields.
  int rowsMade_ = 0;
  void AddConstraint(const QString& stat = {},
                     const QString& comparison = ">=", const QString& value = {});
  // The control a row added starts with: the first that no row varies.
  QString FirstNotVaried() const;
  void ShowRow(QWidget* row);
  // A search that cannot run: the results cleared and the problem shown,
  // the edit to mend, if any, focused; false.
  bool Refuse(const QString& problem, QLineEdit* edit);
  void ClearResults();
  void MarkOutOfDate();
  void Finish(batch::SearchResult result);
  void ShowResults();
  void SetSearching(bool searching);
  void ApplySelected();

  DesignForm& form_;
  QVBoxLayout* variedRows_;
  QVBoxLayout* constraintRows_;
  QComboBox* objective_;
  QComboBox* objectiveStat_;
  QSpinBox* top_;
  QPushButton* searchButton_;
  QPushButton* cancelButton_;
  QPushButton* applyButton_;
  QProgressBar* progress_;
  QLabel* status_;
  QLabel* outOfDate_;
  QScrollArea* criteria_;
  QSplitter* split_;
  bool userSplit_ = false;
  // The row added last, which scrolls into view as the rows grow.
  QPointer<QWidget> addedRow_;
  QTableWidget* results_;

  // Shared with the search that runs over it, which may outlive the dialog.
  std::shared_ptr<batch::VariantSpace> space_;
  batch::SearchResult result_;
  bool searching_ = false;
  BackgroundJob search_;
};

}  // namespace ferrovane
