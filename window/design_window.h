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

class QLabel;
class QPlainTextEdit;
class QPushButton;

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
  void DesignButtonClick();
  // The Randomize command.
  void RandomButtonClick();

  // The memo's text, as the user sees it.
  QString MemoText() const;
  void ClearMemo();

 signals:
  // A design run has put its lines in the memo.
  void designed(const Statblock& statblock);

 protected:
  void closeEvent(QCloseEvent* event) override;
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
  void ShowLines(const StatblockLines& lines);
  void ShowError(const QString& message);

  DesignForm model_;
  // The widget of each input control.
  std::array<QWidget*, kControlCount> widgets_{};
  QLabel* maxRoFLabel_ = nullptr;
  QPushButton* randomButton_ = nullptr;
  QPushButton* designButton_ = nullptr;
  QPlainTextEdit* statblockMemo_ = nullptr;
  ErrorPresenter errorPresenter_;
  // The edit whose typing is being passed to the form, if any.
  std::optional<ControlId> typing_;
  // Where each widget on the form stands at the form's designed size.
  std::vector<std::pair<QWidget*, QRect>> designedPlaces_;
};

}  // namespace ferrovane
