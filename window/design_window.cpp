#include "window/design_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "design/run_design.h"
#include "window/caption_fit.h"
#include "window/form_accessibility.h"
#include "window/form_layout.h"
#include "window/form_style.h"
#include "window/radio_group.h"

namespace ferrovane {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t Index(ControlId id) {
  return static_cast<std::size_t>(id);
}

// The form's own font, then sans-serifs of the same measure.
constexpr const char* kFormFamilies[] = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                         "Arimo", "Arial"};

// The first of the form's families that is installed; all of them, for the
// font matching to choose from, where none is. A missing family first in a
// font's list costs a fallback search of all the fonts for every size.
QStringList FormFamilies() {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : kFormFamilies) {
    if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) return {family};
  }
  return {std::begin(kFormFamilies), std::end(kFormFamilies)};
}

}  // namespace

QFont FormFont() {
  QFont font;
  font.setFamilies(FormFamilies());
  font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setPointSize(kFormPointSize);
  return font;
}

namespace {

// The decimal separator of the user's locale, as the design run takes it.
char LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
}

// The longest line of an error box, in characters.
constexpr qsizetype kMessageLineLength = 60;

// The message broken into lines of at most kMessageLineLength characters:
// between words where it can be, inside a word longer than a line.
QString WrapMessage(const QString& message) {
  QStringList lines{QString()};
  for (const QString& word : message.split(u' ')) {
    QString& line = lines.back();
    if (!line.isEmpty() && line.size() + 1 + word.size() > kMessageLineLength) {
      lines.append(QString());
    } else if (!line.isEmpty()) {
      line += u' ';
    }
    for (qsizetype at = 0; at < word.size(); at += kMessageLineLength) {
      if (lines.back().size() == kMessageLineLength) lines.append(QString());
      lines.back() += word.mid(at, kMessageLineLength - lines.back().size());
    }
  }
  return lines.join(u'\n');
}

// Enter and the keypad's Enter press the push button with the focus, as
// Space does.
class EnterPressesButtons : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    static_cast<QPushButton*>(watched)->click();
    return true;
  }
};

// Stacks the members of a group box one under the other.
class BoxStacker {
 public:
  BoxStacker(std::string_view caption, QGroupBox* box) : caption_(caption), box_(box) {}

  std::string_view Caption() const { return caption_; }
  QGroupBox* Box() const { return box_; }

  void Add(const ControlSpec& spec, QWidget* member) {
    const int width = box_->width() - 2 * kBoxInset;
    switch (spec.kind) {
      case ControlKind::Flag:
        member->setGeometry(kBoxInset, top_, width, kBoxRowHeight);
        top_ += kBoxRowHeight;
        break;
      case ControlKind::Text:
        PlaceBesideLast(member);
        break;
      case ControlKind::Choice: {
        const int rows = static_cast<int>(spec.items.size());
        const int height = kChoiceTop + rows * kBoxRowHeight + kChoiceBottom;
        member->setGeometry(kBoxInset, top_ + kBoxGap / 2, width, height);
        top_ += height + kBoxGap;
        break;
      }
    }
    last_ = member;
  }

 private:
  // An edit beside the check box before it: the row grows to the edit's height.
  void PlaceBesideLast(QWidget* edit) {
    const QRect row = last_->geometry();
    const int editLeft = box_->width() - kBoxInset - kBesideEditWidth;
    last_->setGeometry(row.left(), row.top() + kBoxGap / 2, editLeft - kBoxGap - row.left(),
                       row.height());
    edit->setGeometry(editLeft, row.top(), kBesideEditWidth, row.height() + kBoxGap);
    top_ += kBoxGap;
  }

  std::string_view caption_;
  QGroupBox* box_;
  int top_ = kBoxTop;
  QWidget* last_ = nullptr;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  errorPresenter_ = [this](const QString& message) { ShowError(message); };
  SetUpForm();
  CreateControls();
  CreateLabels();
  CreateOutput();
  DescribeForAssistiveTechnology(*this);
  FormStyle::Apply(*this);
  FitCaptions(*this);
  for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    designedPlaces_.emplace_back(widget, widget->geometry());
  ConnectUserChanges();
  model_.Subscribe([this](const FormChange& change) { Show(change); });
  FormCreate();
}

void TForm1::SetUpForm() {
  setObjectName("Form1");
  setWindowTitle("Ferrovane");
  setFont(FormFont());
  // The form's ground is the colour of a button face; where the palette has
  // it so already, the form keeps the palette it inherits, which its children
  // then take over without resolving a palette of their own.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  if (palette != this->palette()) setPalette(palette);
  move(kFormPosition);
  resize(kFormSize);
  setMinimumSize(kFormSize);
}

void TForm1::CreateControls() {
  std::array<const ControlPlace*, kControlCount> places{};
  for (const ControlPlace& place : ControlPlaces()) places[Index(place.id)] = &place;
  std::vector<BoxStacker> boxes;
  for (const ControlSpec& spec : kControls) {
    QWidget*& widget = widgets_[Index(spec.id)];
    if (spec.box.empty()) {
      widget = CreateControl(spec, this);
      widget->setGeometry(places[Index(spec.id)]->rect);
      continue;
    }
    if (boxes.empty() || boxes.back().Caption() != spec.box) {
      const auto place = std::ranges::find(BoxPlaces(), spec.box, &BoxPlace::caption);
      auto* box = new QGroupBox(ToQString(spec.box), this);
      box->setGeometry(place->rect);
      boxes.emplace_back(spec.box, box);
    }
    widget = CreateControl(spec, boxes.back().Box());
    boxes.back().Add(spec, widget);
  }
  for (const ControlSpec& spec : kControls) {
    if (spec.kind != ControlKind::Choice) continue;
    auto* choice = static_cast<RadioGroup*>(widgets_[Index(spec.id)]);
    choice->PlaceItems(QRect(kChoiceLeft, kChoiceTop, choice->width() - kChoiceLeft - kChoiceRight,
                             choice->height() - kChoiceTop - kChoiceBottom),
                       ChoiceColumns(spec.id));
  }
}

QWidget* TForm1::CreateControl(const ControlSpec& spec, QWidget* parent) {
  const DesignInputs& inputs = model_.Inputs();
  QWidget* widget = nullptr;
  switch (spec.kind) {
    case ControlKind::Text:
      widget = new QLineEdit(QString::fromStdString(inputs.*spec.text), parent);
      break;
    case ControlKind::Flag: {
      auto* box = new QCheckBox(ToQString(spec.caption), parent);
      box->setChecked(inputs.*spec.flag);
      widget = box;
      break;
    }
    case ControlKind::Choice:
      widget = CreateChoice(spec, parent);
      break;
  }
  widget->setObjectName(ToQString(spec.name));
  widget->setEnabled(model_.Enabled(spec.id));
  return widget;
}

RadioGroup* TForm1::CreateChoice(const ControlSpec& spec, QWidget* parent) {
  QStringList items;
  for (const std::string_view item : spec.items) items.append(ToQString(item));
  auto* choice = new RadioGroup(ToQString(spec.caption), items, parent);
  choice->SetSelectedIndex(model_.Inputs().*spec.choice);
  return choice;
}

void TForm1::CreateLabels() {
  for (const LabelPlace& place : LabelPlaces()) {
    auto* label = new QLabel(ToQString(place.text), this);
    label->setObjectName(place.name);
    label->setGeometry(place.rect);
    label->setWordWrap(place.wordWrap);
    if (place.pointSize != kFormPointSize) {
      QFont font = label->font();
      font.setPointSize(place.pointSize);
      label->setFont(font);
    }
    if (place.buddy) label->setBuddy(widgets_[Index(*place.buddy)]);
  }
  maxRoFLabel_ = new QLabel(QString::fromStdString(model_.MaxRoFLabel()), this);
  maxRoFLabel_->setObjectName("MaxRoFLabel");
  maxRoFLabel_->setGeometry(kMaxRoFLabelRect);
}

void TForm1::CreateOutput() {
  randomButton_ = new QPushButton("Randomize", this);
  randomButton_->setObjectName("RandomButton");
  randomButton_->setGeometry(kRandomButtonRect);
  designButton_ = new QPushButton("Design", this);
  designButton_->setObjectName("DesignButton");
  designButton_->setGeometry(kDesignButtonRect);
  statblockMemo_ = new QPlainTextEdit(this);
  statblockMemo_->setObjectName("StatblockMemo");
  statblockMemo_->setGeometry(kStatblockMemoRect);
  statblockMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  statblockMemo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab leaves the memo, as it leaves every other control.
  statblockMemo_->setTabChangesFocus(true);
  auto* enter = new EnterPressesButtons(this);
  randomButton_->installEventFilter(enter);
  designButton_->installEventFilter(enter);
}

void TForm1::ConnectUserChanges() {
  for (const ControlSpec& spec : kControls) {
    const ControlId id = spec.id;
    QWidget* widget = widgets_[Index(id)];
    switch (spec.kind) {
      case ControlKind::Text:
        connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this,
                [this, id](const QString& text) {
                  const QScopedValueRollback typing(typing_, std::optional(id));
                  model_.SetText(id, text.toStdString());
                });
        break;
      case ControlKind::Flag:
        connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this,
                [this, id](bool checked) { model_.SetFlag(id, checked); });
        break;
      case ControlKind::Choice:
        connect(static_cast<RadioGroup*>(widget), &RadioGroup::itemClicked, this,
                [this, id](int index) { model_.SetChoice(id, index); });
        break;
    }
  }
  connect(randomButton_, &QPushButton::clicked, this, &TForm1::RandomButtonClick);
  connect(designButton_, &QPushButton::clicked, this, &TForm1::DesignButtonClick);
}

void TForm1::FormCreate() {
  model_.SetDecimalSeparator(LocaleDecimalSeparator());
  model_.SeedFromClock();
}

void TForm1::FormClose() {
  QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  FormClose();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int dx = std::max(0, width() - kFormSize.width());
  const int dy = std::max(0, height() - kFormSize.height());
  for (const auto& [widget, place] : designedPlaces_) {
    if (widget == statblockMemo_) {
      widget->setGeometry(place.adjusted(0, 0, dx, dy));
    } else if (place.top() > kStatblockMemoRect.bottom() &&
               place.left() >= kStatblockMemoRect.left() &&
               place.left() <= kStatblockMemoRect.right()) {
      widget->setGeometry(place.translated(0, dy));
    } else if (place.left() >= kFeaturesLeft) {
      widget->setGeometry(place.translated(dx, 0));
    }
  }
}

void TForm1::Show(const FormChange& change) {
  switch (change.what) {
    case FormChange::What::Value:
      ShowValue(change.id);
      break;
    case FormChange::What::Enabled:
      widgets_[Index(change.id)]->setEnabled(model_.Enabled(change.id));
      break;
    case FormChange::What::MaxRoFLabel:
      maxRoFLabel_->setText(QString::fromStdString(model_.MaxRoFLabel()));
      break;
  }
}

void TForm1::ShowValue(ControlId id) {
  const ControlSpec& spec = Spec(id);
  QWidget* widget = widgets_[Index(id)];
  const DesignInputs& inputs = model_.Inputs();
  switch (spec.kind) {
    case ControlKind::Text: {
      // The user's own typing is already on screen; setting it again would move the cursor.
      if (typing_ == id) break;
      const QSignalBlocker blocker(widget);
      static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(inputs.*spec.text));
      break;
    }
    case ControlKind::Flag: {
      const QSignalBlocker blocker(widget);
      static_cast<QCheckBox*>(widget)->setChecked(inputs.*spec.flag);
      break;
    }
    case ControlKind::Choice:
      static_cast<RadioGroup*>(widget)->SetSelectedIndex(inputs.*spec.choice);
      break;
  }
}

void TForm1::DesignButtonClick() {
  const Statblock statblock =
      RunDesign(model_.Inputs(), RunOptions{.decimalSeparator = LocaleDecimalSeparator()});
  ShowLines(statblock.lines);
  emit designed(statblock);
  if (statblock.error) errorPresenter_(QString::fromStdString(*statblock.error) + u'.');
}

void TForm1::RandomButtonClick() {
  model_.Randomize();
}

QString TForm1::MemoText() const {
  return statblockMemo_->toPlainText();
}

void TForm1::ClearMemo() {
  statblockMemo_->clear();
}

void TForm1::ShowLines(const StatblockLines& lines) {
  std::string_view text = lines.Text();
  if (!text.empty()) text.remove_suffix(1);  // the last line's end
  statblockMemo_->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::ShowError(const QString& message) {
  const QPointer<QWidget> focused = QApplication::focusWidget();
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  WrapMessage(message), QMessageBox::Ok, this);
  // The message quotes the user's text, which is never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
  if (!focused) return;
  focused->activateWindow();
  focused->setFocus(Qt::OtherFocusReason);
}

}  // namespace ferrovane
