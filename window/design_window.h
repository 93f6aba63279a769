#pragma once

// The design window: a Qt view of the design form. Every input control is a
// widget named as the control; the widgets show the form's values, enabled
// states and "Supported RoF" label at all times, and pass the user's changes
// to the form.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "design/statblock.h"
#include "form/design_form.h"
#include "form/statblock_compare.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QValidator;

namespace ferrovane {

class RadioGroup;

// The font of the form and of every control on it: the form's own where it
// is installed, else a sans-serif of the same measure, hinted to the pixel
// grid, with the glyphs of the text as they stand (the form's text needs no
// shaping).
QFont FormFont();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Shows the message of a stopped design run.
  using ErrorPresenter = std::function<void(const QString& message)>;

  explicit TForm1(QWidget* parent = nullptr);

  DesignForm& Model() { return model_; }
  void SetErrorPresenter(ErrorPresenter presenter) { errorPresenter_ = std::move(presenter); }

  // One design run over the form's values; its lines replace the memo's.
  // A run that stops shows its message, then puts the focus on the edit it
  // could not read, if it stopped at one.
  void DesignButtonClick();
  // The Randomize command.
  void RandomButtonClick();
  // A design run over the form's values, its lines in the memo; `quiet`
  // shows a stop's message under the memo instead of presenting it.
  Statblock Design(bool quiet);

  // Edit > Undo and Redo (Ctrl+Z, Ctrl+Shift+Z wherever the focus is on the
  // form): they walk the form's history, the edits' own undo left unused.
  QAction* UndoAction() const { return undoAction_; }
  QAction* RedoAction() const { return redoAction_; }
  // Design > Design as You Go: while it is checked every change of the form
  // runs the design; a run that stops shows its message under the memo in
  // place of the error box. Remembered from one session to the next.
  QAction* DesignAsYouGoAction() const { return designAsYouGoAction_; }
  // Design > Pin Statblock: while it is checked the memo marks every line
  // that differs from the statblock pinned, and sums up the changes.
  QAction* PinAction() const { return pinAction_; }

  // The statblock pinned with Pin Statblock, while it is pinned.
  const std::optional<Statblock>& PinnedStatblock() const { return pinned_; }
  // While one is pinned: the memo's lines that differ from it, as marked,
  // and the line under the memo that sums up the change.
  const std::vector<ChangedLine>& ChangedLinesMarked() const { return changedLines_; }
  QString PinSummary() const;

  // The memo, for what follows its text (Copy Statblock is enabled while it
  // holds one).
  const QPlainTextEdit* Memo() const { return statblockMemo_; }
  // The memo's text, as the user sees it.
  QString MemoText() const;
  void ClearMemo();
  // The form has changed since the statblock in the memo was designed; a
  // line under the memo says so.
  bool IsMemoOutOfDate() const;

 signals:
  // A design run has put its lines in the memo.
  void designed(const Statblock& statblock);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Larger than its designed size, the form gives the room to the memo: the
  // memo's right edge, and the additional features beyond it, move right
  // with the form's; its bottom edge, and the rows under it, move down.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetUpForm();
  void CreateLabels();
  void CreateControls();
  QWidget* CreateControl(const ControlSpec& spec, QWidget* parent);
  RadioGroup* CreateChoice(const ControlSpec& spec, QWidget* parent);
  void CreateOutput();
  void ConnectUserChanges();
  void FormCreate();
  void FormClose();

  void Show(const FormChange& change);
  void ShowValue(ControlId id);
  void ShowStatblock(const Statblock& statblock);
  // The message of a stopped run in the error box; where the run stopped
  // at an edit's text, the box names the edit.
  void ShowError(const QString& message);
  void FocusEdit(ControlId id);

  void CreateHistoryActions();
  void CreateDesignActions();
  void DesignAsYouGoToggled(bool on);
  void PinToggled(bool pinned);
  void MarkChangedLines();
  void MarkOutOfDate();
  void ShowUnderMemo(QLabel* label, const QString& text);
  // How much larger than its designed size the form is.
  QSize Growth() const;
  void LayOutUnderMemo();
  void ShowChangeTip(const QPoint& position, const QPoint& globalPosition);

  // Turns the line breaks entering an edit into blanks.
  QValidator* oneLine_;
  DesignForm model_;
  // The widget of each input control.
  std::array<QWidget*, kControlCount> widgets_{};
  QLabel* maxRoFLabel_ = nullptr;
  QPushButton* randomButton_ = nullptr;
  QPushButton* designButton_ = nullptr;
  QPlainTextEdit* statblockMemo_ = nullptr;
  // The lines under the memo: the message of a stopped run while designing
  // as you go, the change since the pinned statblock.
  QLabel* designMessage_ = nullptr;
  QLabel* pinSummary_ = nullptr;
  QLabel* outOfDate_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* designAsYouGoAction_ = nullptr;
  QAction* pinAction_ = nullptr;
  ErrorPresenter errorPresenter_;
  // While a stopped run's message is shown: the edit it stopped at, if any.
  std::optional<ControlId> stoppedAt_;
  // The statblock of the last run shown, and the one pinned.
  Statblock shown_;
  // The values the statblock shown was designed from.
  DesignInputs designed_;
  std::optional<Statblock> pinned_;
  // The changed lines of the memo with the pinned line of each.
  std::vector<ChangedLine> changedLines_;
  // A value changed since the last run designed as you go.
  bool valuesChanged_ = false;
  // The edit whose typing is being passed to the form, if any.
  std::optional<ControlId> typing_;
  // Where each widget on the form stands at the form's designed size.
  std::vector<std::pair<QWidget*, QRect>> designedPlaces_;
};

}  // namespace ferrovane
