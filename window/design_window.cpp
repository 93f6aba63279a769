/*
 * Builds the form's widgets from tables of controls and places, and keeps them in step with a
 * model that holds the values. User input goes from a widget's signal into the model; the model's
 * change notices come back through Show, which writes to the widgets. Design runs the calculation
 * on the model's inputs and passes the result to ShowStatblock, which fills the memo and refreshes
 * the change marks and the notes under it. Those notes depend on three records kept together: the
 * statblock shown, the one pinned and the inputs last designed. They must be updated before the
 * marking methods read them.
 */
#include "window/design_window.h"

#include <QAction>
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
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextBlock>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "design/run_design.h"
#include "window/caption_fit.h"
#include "window/form_accessibility.h"
#include "window/form_layout.h"
#include "window/form_style.h"
#include "window/qt_text.h"
#include "window/radio_group.h"

namespace ferrovane {

namespace {

// The id's number is its slot in widgets_ and in the table of places, so both arrays must be as
// long as the enumeration.
std::size_t Index(ControlId id) {
  return static_cast<std::size_t>(id);
}

// The memo takes pasted and dropped text only: Qt 6.4's own insert crashes on
// a source without text, as an empty clipboard gives.
class StatblockMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (source != nullptr && source->hasText()) insertPlainText(source->text());
  }
};

// An edit holds one line, as the form's text controls do: a line break typed,
// pasted or dropped becomes a blank where it stands, one blank for each
// break whether it is written LF, CR LF or CR.
class OneLine : public QValidator {
 public:
  using QValidator::QValidator;

  // Edits the text in place and never refuses it. First the CR of a CR LF pair goes, then whatever
  // break characters remain become blanks. With "a\r\nb" and the cursor at 3, the CR at 1 is
  // removed, the cursor moves to 2 and the text ends as "a b".
  State validate(QString& input, int& position) const override {
    // The search resumes where the CR was, not at the start: in "\r\r\n" the first CR would
    // otherwise pair up with the LF that is left, and two breaks would give one blank.
    for (qsizetype at = input.indexOf(QStringLiteral("\r\n")); at >= 0;
         at = input.indexOf(QStringLiteral("\r\n"), at)) {
      input.remove(at, 1);
      if (position > at) --position;
    }
    for (QChar& c : input) {
      if (c == u'\n' || c == u'\r') c = u' ';
    }
    return Acceptable;
  }
};

// The form's own font, then sans-serifs of the same measure.
constexpr const char* kFormFamilies[] = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                         "Arimo", "Arial"};

// The first of the form's families that is installed; all of them, for the
// font matching to choose from, where none is. A missing family first in a
// font's list costs a fallback search of all the fonts for every size.
QStringList FormFamilies() {
  // Looked up once and kept for the life of the process, so a font installed later is not noticed.
  // The first call needs the application object, which the font database depends on.
  static const QStringList families = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : kFormFamilies) {
      if (installed.contains(QLatin1String(family), Qt::CaseInsensitive))
        return QStringList{family};
    }
    return QStringList(std::begin(kFormFamilies), std::end(kFormFamilies));
  }();
  return families;
}

// Whether one of the form's own families is installed: the form was laid
// out in it, so every caption fits and none needs measuring.
bool FormFamilyInstalled() {
  // One name means that a family was found, since the fallback list holds all five. The test holds
  // only as long as kFormFamilies has more than one entry.
  return FormFamilies().size() == 1;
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
  // A run takes a single char, so a separator that is longer or outside ASCII falls back to the
  // point: a German locale gives ',', while one that writes U+066B gives '.'.
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
}

// The colour of a message that tells of a fault: the palette has no role for
// it, so a red that reads on the palette's ground, light or dark.
QColor ErrorColour(const QPalette& palette) {
  // Lightness runs from 0 to 255, so 128 splits light grounds, which get the dark red, from dark
  // ones, which get the pale red.
  constexpr int kHalfLightness = 128;
  return palette.color(QPalette::Window).lightness() >= kHalfLightness ? QColor(0xb0, 0, 0)
                                                                       : QColor(0xff, 0x70, 0x70);
}

// The ground of a changed line: the palette's highlight, faded into the
// memo's ground so that the text stays legible and a selection stands out.
QColor ChangeMarkColour(const QPalette& palette) {
  constexpr float kHighlightShare = 0.3F;
  const QColor highlight = palette.color(QPalette::Highlight);
  const QColor base = palette.color(QPalette::Base);
  // Mixes one channel at a time: a highlight of 0.2 over a base of 1.0 gives 0.2 * 0.3 + 1.0 * 0.7
  // = 0.76.
  const auto mix = [&](float a, float b) {
    return a * kHighlightShare + b * (1 - kHighlightShare);
  };
  return QColor::fromRgbF(mix(highlight.redF(), base.redF()),
                          mix(highlight.greenF(), base.greenF()),
                          mix(highlight.blueF(), base.blueF()));
}

// Whether the key is one of the actions' shortcuts.
bool IsShortcutOf(const QKeyEvent& key, std::initializer_list<const QAction*> actions) {
  const QKeySequence pressed(key.keyCombination());
  return std::ranges::any_of(
      actions, [&pressed](const QAction* action) { return action->shortcuts().contains(pressed); });
}

constexpr auto kDesignAsYouGoKey = "designAsYouGo";
// The longest line of an error box, in characters.
constexpr qsizetype kMessageLineLength = 60;

// The message broken into lines of at most kMessageLineLength characters:
// between words where it can be, inside a word longer than a line.
QString WrapMessage(const QString& message) {
  // Starts with one empty line, so that lines.back() is valid from the first word on.
  QStringList lines{QString()};
  for (const QString& word : message.split(u' ')) {
    QString& line = lines.back();
    // The 1 is the blank before the word: after 40 characters a word of 30 would make 71 and
    // starts a new line, while one of 19 makes exactly 60 and stays. The reference `line` must not
    // be used after the append, which may move the list's storage.
    if (!line.isEmpty() && line.size() + 1 + word.size() > kMessageLineLength) {
      lines.append(QString());
    } else if (!line.isEmpty()) {
      line += u' ';
    }
    // A word longer than a line meets an empty line here, so its pieces are full ones and stepping
    // by the line length skips nothing: 130 characters become 60, 60 and 10. A shorter word goes
    // through once, its room already checked above.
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
  // The cast is unchecked, so this filter may be installed on push buttons only. Returning true
  // uses the key up, which keeps it from the button and its parents; click() does nothing on a
  // disabled button.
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

  // Members must be added in the order they stand in the box, because top_ is where the next row
  // begins and last_ is the widget an edit is put beside. The box's width must be final by then,
  // as the members' widths come from it.
  void Add(const ControlSpec& spec, QWidget* member) {
    const int width = box_->width() - 2 * kBoxInset;
    VisitMember(spec,
                Overloaded{[&](FlagMember) {
                             member->setGeometry(kBoxInset, top_, width, kBoxRowHeight);
                             top_ += kBoxRowHeight;
                           },
                           [&](TextMember) { PlaceBesideLast(member); },
                           [&](ChoiceMember) {
                             const int rows = static_cast<int>(spec.items.size());
                             const int height = kChoiceTop + rows * kBoxRowHeight + kChoiceBottom;
                             // Half of the gap goes above the choice and the rest below it, which
                             // is why top_ advances by the height and one whole gap.
                             member->setGeometry(kBoxInset, top_ + kBoxGap / 2, width, height);
                             top_ += height + kBoxGap;
                           }});
    last_ = member;
  }

 private:
  // An edit beside the check box before it: the row grows to the edit's height.
  void PlaceBesideLast(QWidget* edit) {
    // Needs a member before it, as last_ is used unchecked. The row is copied before that member
    // moves, because the edit's top comes from the old position.
    const QRect row = last_->geometry();
    const int editLeft = box_->width() - kBoxInset - kBesideEditWidth;
    // The edit is taller than the row by kBoxGap, so the check box drops by half of that to stand
    // level with the edit's middle. Its width is cut to end one gap before the edit.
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

// The order of the steps matters. Labels come after controls because they take them as buddies,
// and captions are measured after the style is applied. The history notice reads the
// design-as-you-go action, so the model must report no history before CreateDesignActions has run;
// FormCreate, which changes the model, therefore comes last.
TForm1::TForm1(QWidget* parent) : QWidget(parent), oneLine_(new OneLine(this)) {
  errorPresenter_ = [this](const QString& message) { ShowError(message); };
  SetUpForm();
  CreateControls();
  CreateLabels();
  CreateOutput();
  DescribeForAssistiveTechnology(*this);
  FormStyle::Apply(*this);
  if (!FormFamilyInstalled()) FitCaptions(*this);
  // Taken after the captions are fitted, so that resizing starts from the widened controls. Direct
  // children are enough, since the members of a box move with it.
  for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    designedPlaces_.emplace_back(widget, widget->geometry());
  ConnectUserChanges();
  model_.Subscribe([this](const FormChange& change) { Show(change); });
  CreateHistoryActions();
  CreateDesignActions();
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
  // Places are sorted by id, so their table may be in any order. A control outside a box must have
  // an entry, as its pointer is used unchecked; a control in a box gets its place from the
  // BoxStacker instead.
  std::array<const ControlPlace*, kControlCount> places{};
  for (const ControlPlace& place : ControlPlaces()) places[Index(place.id)] = &place;
  std::vector<BoxStacker> boxes;
  for (const ControlSpec& spec : kControls) {
    QWidget*& widget = widgets_[Index(spec.id)];
    if (spec.box().empty()) {
      widget = CreateControl(spec, this);
      widget->setGeometry(places[Index(spec.id)]->rect);
      continue;
    }
    // A new box begins whenever the caption differs from the last one's, so the controls of one
    // box must stand together in kControls; separated, they would give two boxes of the same
    // caption in the same place. Each caption also needs an entry in BoxPlaces, since the result
    // of the search is dereferenced unchecked.
    if (boxes.empty() || boxes.back().Caption() != spec.box()) {
      const auto place = std::ranges::find(BoxPlaces(), spec.box(), &BoxPlace::caption);
      auto* box = new QGroupBox(ToQString(spec.box()), this);
      box->setGeometry(place->rect);
      boxes.emplace_back(spec.box(), box);
    }
    widget = CreateControl(spec, boxes.back().Box());
    boxes.back().Add(spec, widget);
  }
  // A second pass, because a choice has its final size only once it is placed on the form or
  // stacked in its box, and the items are laid out inside that size.
  for (const ControlSpec& spec : kControls) {
    if (spec.kind != ControlKind::Choice) continue;
    auto* choice = static_cast<RadioGroup*>(widgets_[Index(spec.id)]);
    choice->PlaceItems(QRect(kChoiceLeft, kChoiceTop, choice->width() - kChoiceLeft - kChoiceRight,
                             choice->height() - kChoiceTop - kChoiceBottom),
                       ChoiceColumns(spec.id));
  }
}

QWidget* TForm1::CreateControl(const ControlSpec& spec, QWidget* parent) {
  // The type of the field behind the control picks the widget: a string gives an edit, a bool a
  // check box, an int a choice. Start values are set before ConnectUserChanges runs, so they do
  // not go back to the model as input.
  QWidget* widget =
      VisitField(spec, model_.Inputs(),
                 Overloaded{[&](const std::string& text) -> QWidget* {
                              auto* edit = new QLineEdit(QString::fromStdString(text), parent);
                              edit->setMaxLength(static_cast<int>(kMaxTextLength));
                              // The one validator serves all the edits; it belongs to the form,
                              // since an edit does not take ownership of its validator.
                              edit->setValidator(oneLine_);
                              return edit;
                            },
                            [&](bool checked) -> QWidget* {
                              auto* box = new QCheckBox(ToQString(spec.caption()), parent);
                              box->setChecked(checked);
                              return box;
                            },
                            [&](int) -> QWidget* { return CreateChoice(spec, parent); }});
  widget->setObjectName(ToQString(spec.name()));
  widget->setEnabled(model_.Enabled(spec.id));
  return widget;
}

RadioGroup* TForm1::CreateChoice(const ControlSpec& spec, QWidget* parent) {
  QStringList items;
  for (const std::string_view item : spec.items) items.append(ToQString(item));
  auto* choice = new RadioGroup(ToQString(spec.caption()), items, parent);
  choice->SetSelectedIndex(model_.Inputs().*spec.choice);
  return choice;
}

void TForm1::CreateLabels() {
  for (const LabelPlace& place : LabelPlaces()) {
    auto* label = new QLabel(ToQString(place.text), this);
    label->setObjectName(place.name);
    label->setGeometry(place.rect);
    label->setWordWrap(place.wordWrap);
    // Labels of the usual size get no font of their own and go on inheriting the form's.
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
  statblockMemo_ = new StatblockMemo(this);
  statblockMemo_->setObjectName("StatblockMemo");
  statblockMemo_->setGeometry(kStatblockMemoRect);
  statblockMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  statblockMemo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Two filters, because keys arrive at the memo itself while tooltip requests arrive at its
  // viewport; eventFilter tells them apart by the watched object.
  statblockMemo_->installEventFilter(this);
  statblockMemo_->viewport()->installEventFilter(this);
  for (auto [label, name] :
       {std::pair{&designMessage_, "DesignMessageLabel"},
        std::pair{&pinSummary_, "PinSummaryLabel"}, std::pair{&outOfDate_, "OutOfDateLabel"}}) {
    *label = new QLabel(this);
    (*label)->setObjectName(name);
    (*label)->setWordWrap(true);
    (*label)->hide();
  }
  QPalette palette = designMessage_->palette();
  palette.setColor(QPalette::WindowText, ErrorColour(palette));
  designMessage_->setPalette(palette);
  // Only possible once the three labels and the memo exist, as the layout uses them all unchecked.
  LayOutUnderMemo();
  // Tab leaves the memo, as it leaves every other control.
  statblockMemo_->setTabChangesFocus(true);
  auto* enter = new EnterPressesButtons(this);
  randomButton_->installEventFilter(enter);
  designButton_->installEventFilter(enter);
}

// The edits and check boxes are connected through textEdited and clicked, which Qt sends for the
// user's actions and not for setText or setChecked. Values the model writes to them therefore do
// not return to it as new input.
void TForm1::ConnectUserChanges() {
  for (const ControlSpec& spec : kControls) {
    const ControlId id = spec.id;
    QWidget* widget = widgets_[Index(id)];
    VisitMember(
        spec, Overloaded{[&](TextMember) {
                           auto* edit = static_cast<QLineEdit*>(widget);
                           connect(edit, &QLineEdit::textEdited, this,
                                   [this, id](const QString& text) {
                                     // Marks this edit as the one being typed in while the model
                                     // takes the text, so that ShowValue leaves it alone; other
                                     // controls that change along with it are still updated. The
                                     // old value comes back when the scope ends.
                                     const QScopedValueRollback typing(typing_, std::optional(id));
                                     model_.TypeText(id, text.toStdString());
                                   });
                           connect(edit, &QLineEdit::editingFinished, this,
                                   [this] { model_.EndTyping(); });
                           edit->installEventFilter(this);
                         },
                         [&](FlagMember) {
                           connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this,
                                   [this, id](bool checked) { model_.SetFlag(id, checked); });
                         },
                         [&](ChoiceMember) {
                           connect(static_cast<RadioGroup*>(widget), &RadioGroup::itemClicked, this,
                                   [this, id](int index) { model_.SetChoice(id, index); });
                         }});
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

QSize TForm1::Growth() const {
  // How far the form exceeds its designed size, never below zero: 40 wider and 30 taller gives 40
  // and 30.
  return {std::max(0, width() - kFormSize.width()), std::max(0, height() - kFormSize.height())};
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const auto [dx, dy] = Growth();
  // Places are worked out from the designed ones and not from the current ones, so repeated
  // resizing does not add up. Widgets that start below the memo, within its width, move down;
  // those from kFeaturesLeft on move right; the others stay.
  for (const auto& [widget, place] : designedPlaces_) {
    if (widget == statblockMemo_) {
      continue;
    } else if (place.top() > kStatblockMemoRect.bottom() &&
               place.left() >= kStatblockMemoRect.left() &&
               place.left() <= kStatblockMemoRect.right()) {
      widget->setGeometry(place.translated(0, dy));
    } else if (place.left() >= kFeaturesLeft) {
      widget->setGeometry(place.translated(dx, 0));
    }
  }
  // Comes after the loop because the notes under the memo are among the widgets it moves, and
  // their real place depends on which of them show.
  LayOutUnderMemo();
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
  VisitField(
      spec, model_.Inputs(),
      Overloaded{[&](const std::string& text) {
                   // The user's own typing is already on screen; setting it again
                   // would move the cursor.
                   if (typing_ == id) return;
                   // Holds back the widget's signals while the model's value is written, so that
                   // no listener takes it for a change made at the widget.
                   const QSignalBlocker blocker(widget);
                   static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(text));
                 },
                 [&](bool checked) {
                   const QSignalBlocker blocker(widget);
                   static_cast<QCheckBox*>(widget)->setChecked(checked);
                 },
                 [&](int index) { static_cast<RadioGroup*>(widget)->SetSelectedIndex(index); }});
}

void TForm1::DesignButtonClick() {
  // The statblock is already in the memo, error or not, before the message appears.
  const Statblock statblock = Design(false);
  if (!statblock.error) return;
  // Set only while the message is presented, so that ShowError can add where the run stopped; an
  // error from elsewhere later must not carry the same note. The edit gets the focus afterwards,
  // because ShowError hands it back to the widget that had it before.
  stoppedAt_ = statblock.errorControl;
  errorPresenter_(QString::fromStdString(*statblock.error) + u'.');
  stoppedAt_.reset();
  // The edit the run could not read, ready to be mended.
  if (statblock.errorControl) FocusEdit(*statblock.errorControl);
}

void TForm1::FocusEdit(ControlId id) {
  auto* edit = qobject_cast<QLineEdit*>(widgets_[Index(id)]);
  // A check box or a choice fails the cast and is left alone, as is a disabled edit, which cannot
  // take the focus.
  if (!edit || !edit->isEnabled()) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TForm1::RandomButtonClick() {
  model_.Randomize();
}

QString TForm1::MemoText() const {
  return statblockMemo_->toPlainText();
}

void TForm1::ClearMemo() {
  statblockMemo_->clear();
  // Emptied before the two marking calls, which read it: without lines there is neither a summary
  // nor an out-of-date note. The pinned statblock is kept.
  shown_ = {};
  MarkChangedLines();
  MarkOutOfDate();
}

void TForm1::ShowStatblock(const Statblock& statblock) {
  const StatblockLines& lines = statblock.lines;
  std::string_view text = lines.Text();
  // Left in, the last line end would give the memo an extra empty block at its foot.
  if (!text.empty()) text.remove_suffix(1);  // the last line's end
  // The same number of lines keeps the place the user scrolled to.
  QScrollBar* scrollBar = statblockMemo_->verticalScrollBar();
  // Read before the text and shown_ are replaced: setPlainText returns to the top, and the
  // comparison needs the old line count. Going from 40 lines to 40 keeps the position, going from
  // 40 to 41 does not.
  const std::optional<int> scrolled =
      lines.size() == shown_.lines.size() ? std::optional(scrollBar->value()) : std::nullopt;
  statblockMemo_->setPlainText(ToQString(text));
  if (scrolled) scrollBar->setValue(*scrolled);
  shown_ = statblock;
  MarkChangedLines();
  MarkOutOfDate();
}

void TForm1::ShowError(const QString& message) {
  // The box runs an event loop of its own, during which the focused widget may be deleted; the
  // guarded pointer is then null and the focus is left as it is.
  const QPointer<QWidget> focused = QApplication::focusWidget();
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  WrapMessage(message), QMessageBox::Ok, this);
  // The message quotes the user's text, which is never markup.
  box.setTextFormat(Qt::PlainText);
  if (stoppedAt_) {
    box.setInformativeText(ToQString(StoppedAtText(*stoppedAt_)));
  }
  box.exec();
  if (!focused) return;
  focused->activateWindow();
  focused->setFocus(Qt::OtherFocusReason);
}

void TForm1::CreateHistoryActions() {
  undoAction_ = new QAction("&Undo", this);
  undoAction_->setObjectName("UndoAction");
  undoAction_->setShortcut(QKeySequence("Ctrl+Z"));
  redoAction_ = new QAction("&Redo", this);
  redoAction_->setObjectName("RedoAction");
  redoAction_->setShortcut(QKeySequence("Ctrl+Shift+Z"));
  for (QAction* action : {undoAction_, redoAction_}) {
    // The shortcuts work while the focus is in the form or one of its children. They also need the
    // addAction below, since an action acts on its keys only once it belongs to a widget.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setEnabled(false);
    addAction(action);
  }
  connect(undoAction_, &QAction::triggered, this, [this] { model_.Undo(); });
  connect(redoAction_, &QAction::triggered, this, [this] { model_.Redo(); });
  // Value changes are only noted here; the run waits for the history notice, so several changes
  // reported before it share one run. A change that merely enables a control or alters the label
  // starts none.
  model_.Subscribe([this](const FormChange& change) {
    if (change.what == FormChange::What::Value) valuesChanged_ = true;
  });
  model_.SubscribeHistory([this] {
    undoAction_->setEnabled(model_.CanUndo());
    redoAction_->setEnabled(model_.CanRedo());
    if (valuesChanged_ && designAsYouGoAction_->isChecked()) Design(true);
    valuesChanged_ = false;
    // After the possible run, which renews designed_, so that the note does not appear for a memo
    // just brought up to date.
    MarkOutOfDate();
  });
}

void TForm1::CreateDesignActions() {
  designAsYouGoAction_ = new QAction("Design as You &Go", this);
  designAsYouGoAction_->setObjectName("DesignAsYouGoAction");
  designAsYouGoAction_->setCheckable(true);
  // Set before toggled is connected; otherwise restoring the setting would write it back and start
  // a run while the form is still being built.
  designAsYouGoAction_->setChecked(QSettings().value(kDesignAsYouGoKey, false).toBool());
  connect(designAsYouGoAction_, &QAction::toggled, this, &TForm1::DesignAsYouGoToggled);
  pinAction_ = new QAction("&Pin Statblock", this);
  pinAction_->setObjectName("PinStatblockAction");
  pinAction_->setCheckable(true);
  connect(pinAction_, &QAction::toggled, this, &TForm1::PinToggled);
}

// With `quiet`, as in designing as you go, an error is told under the memo; without it that line
// is cleared and the caller presents the error from the returned statblock.
Statblock TForm1::Design(bool quiet) {
  Statblock statblock =
      RunDesign(model_.Inputs(), RunOptions{.decimalSeparator = LocaleDecimalSeparator()});
  // Recorded before ShowStatblock, whose MarkOutOfDate compares it with the model's inputs.
  designed_ = model_.Inputs();
  ShowStatblock(statblock);
  emit designed(statblock);
  const bool showMessage = quiet && statblock.error;
  ShowUnderMemo(designMessage_,
                showMessage ? QString::fromStdString(*statblock.error) + u'.' : QString());
  return statblock;
}

void TForm1::DesignAsYouGoToggled(bool on) {
  QSettings().setValue(kDesignAsYouGoKey, on);
  // Switching on designs at once, as the form may have changed since the last run; switching off
  // takes down the message that only quiet runs put up.
  if (on) {
    Design(true);
  } else {
    ShowUnderMemo(designMessage_, {});
  }
}

void TForm1::PinToggled(bool pinned) {
  // Pins a copy, so later runs replace shown_ without touching what they are compared with.
  pinned_ = pinned ? std::optional(shown_) : std::nullopt;
  MarkChangedLines();
}

void TForm1::MarkChangedLines() {
  QList<QTextEdit::ExtraSelection> marks;
  changedLines_.clear();
  if (pinned_) {
    changedLines_ = ChangedLines(pinned_->lines, shown_.lines);
    // The memo draws a mark's colours only, never its font.
    QTextCharFormat mark;
    mark.setBackground(ChangeMarkColour(statblockMemo_->palette()));
    mark.setProperty(QTextFormat::FullWidthSelection, true);
    for (const ChangedLine& changed : changedLines_) {
      // A line's index serves as its block number, which holds because the memo gets one block for
      // each line of the statblock, however the line wraps. The selection runs to the block's end
      // to cover its wrapped rows too.
      QTextCursor line(
          statblockMemo_->document()->findBlockByNumber(static_cast<int>(changed.line)));
      line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      marks.append({line, mark});
    }
  }
  // Replaces the earlier marks, so the empty list left by unpinning clears them.
  statblockMemo_->setExtraSelections(marks);
  ShowUnderMemo(pinSummary_, PinSummary());
}

QString TForm1::PinSummary() const {
  // An empty memo, as after New and Open, has no change to sum up; a run
  // that stopped has no figures to compare.
  if (!pinned_ || shown_.lines.empty()) return {};
  if (shown_.error)
    return QStringLiteral("The run stopped: nothing to compare with the pinned one");
  if (pinned_->error) return QStringLiteral("The pinned run stopped: nothing to compare with it");
  return QString::fromStdString(
      ChangeSummary(pinned_->lines, shown_.lines, LocaleDecimalSeparator()));
}

bool TForm1::IsMemoOutOfDate() const {
  // Compares values rather than noting edits: changing a field from 10 to 12 and back to 10 makes
  // the memo current again.
  return !shown_.lines.empty() && !(designed_ == model_.Inputs());
}

void TForm1::MarkOutOfDate() {
  ShowUnderMemo(outOfDate_, IsMemoOutOfDate()
                                ? QStringLiteral("Out of date: the form has changed since this "
                                                 "Design (Ctrl+D designs it again)")
                                : QString());
}

void TForm1::ShowUnderMemo(QLabel* label, const QString& text) {
  // Saves a new layout where nothing changes. isVisibleTo asks whether the label would show with
  // the form, so the answer is right even before the form itself is shown.
  if (label->text() == text && label->isVisibleTo(this) == !text.isEmpty()) return;
  label->setText(text);
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
  LayOutUnderMemo();
}

// The memo, grown with the form, gives up the room at its foot to the lines
// under it that show.
void TForm1::LayOutUnderMemo() {
  constexpr int kLineHeight = 28;  // two lines of the form's font
  QRect memo = kStatblockMemoRect.adjusted(0, 0, Growth().width(), Growth().height());
  // Stacks from the foot upwards, so the first label in the list is the lowest. With the memo's
  // bottom at 600, and the summary and the out-of-date note showing, the summary takes 573 to 600,
  // the note 545 to 572, and the memo ends at 544. A hidden label takes no height.
  for (QLabel* label : {pinSummary_, designMessage_, outOfDate_}) {
    const int height = label->isVisibleTo(this) ? kLineHeight : 0;
    memo.setBottom(memo.bottom() - height);
    label->setGeometry(memo.left(), memo.bottom() + 1, memo.width(), height);
  }
  statblockMemo_->setGeometry(memo);
}

void TForm1::ShowChangeTip(const QPoint& position, const QPoint& globalPosition) {
  // The position must be in the viewport's coordinates, as the help event gives it. A wrapped line
  // is one block, so the tip is found from any of its rows.
  const auto line =
      static_cast<std::size_t>(statblockMemo_->cursorForPosition(position).block().blockNumber());
  const auto changed = std::ranges::find(changedLines_, line, &ChangedLine::line);
  if (changed == changedLines_.end()) {
    // Takes away a tip still up from a changed line the pointer has left.
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(globalPosition,
                     changed->pinned ? QString::fromStdString("Pinned: " + *changed->pinned)
                                     : QStringLiteral("Not in the pinned statblock"),
                     statblockMemo_);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      // The form's history has the edits' undo keys, enabled or not.
      if ((qobject_cast<QLineEdit*>(watched) || watched == statblockMemo_) &&
          IsShortcutOf(*static_cast<QKeyEvent*>(event), {undoAction_, redoAction_})) {
        // Swallowing the override keeps the edit from claiming the key, which then reaches the
        // form's action as a shortcut. If that action is disabled the key arrives as a plain
        // press, and stopping it here keeps the edit's own undo from running beside the model's
        // history. The event stays ignored, so it counts as not handled.
        event->ignore();
        return true;
      }
      break;
    case QEvent::ToolTip:
      if (watched == statblockMemo_->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowChangeTip(help->pos(), help->globalPos());
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ferrovane
