/*
 * Keeps the user's print choices in QSettings and edits them through a small panel of widgets. A
 * user's change runs Remember, which reads the widgets into the choices, saves them, sets the
 * widgets again through Show and then emits changed. The print dialog takes the panel as a tab;
 * the preview takes it as a row and redraws on changed.
 */
#include "window/print_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSettings>

namespace ferrovane {

namespace {

constexpr auto kCardKey = "print/card";
constexpr auto kSizedQrKey = "print/qr";
constexpr auto kPageQrKey = "print/pageQr";
constexpr auto kTableKey = "print/table";

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PrintChoices LoadPrintChoices() {
  const QSettings settings;
  PrintChoices choices;
  const QString card = settings.value(kCardKey).toString();
  // A name that matches no row leaves the struct's default, Page.
  if (const print::CardSizeRow* row = print::FindCardSize(card.toStdString())) {
    choices.card = row->size;
  }
  choices.sizedQr = settings.value(kSizedQrKey, choices.sizedQr).toBool();
  choices.pageQr = settings.value(kPageQrKey, choices.pageQr).toBool();
  choices.table = settings.value(kTableKey, choices.table).toBool();
  return choices;
}

void SavePrintChoices(const PrintChoices& choices) {
  QSettings settings;
  // The size is stored by its name, so renaming a row drops a saved choice back to the default.
  settings.setValue(kCardKey, Text(print::CardSizeOf(choices.card).name));
  settings.setValue(kSizedQrKey, choices.sizedQr);
  settings.setValue(kPageQrKey, choices.pageQr);
  settings.setValue(kTableKey, choices.table);
}

PrintOptionsPanel::PrintOptionsPanel(QWidget* parent)
    : QWidget(parent),
      card_(new QComboBox),
      qr_(new QCheckBox("&QR code")),
      cards_(new QRadioButton("Ca&rds")),
      table_(new QRadioButton("Weapon &table")),
      choices_(LoadPrintChoices()) {
  setObjectName("PrintOptionsPanel");
  // The print dialog takes the tab's title from here.
  setWindowTitle("Cards");
  card_->setObjectName("PrintCardSizeBox");
  card_->setAccessibleName("Card size");
  card_->setToolTip("The size of each card on the sheet");
  // A box index is a row of kCardSizes to Remember but a CardSize value to Show, so table and enum
  // must keep the same order.
  for (const print::CardSizeRow& row : print::kCardSizes) card_->addItem(Text(row.title));
  qr_->setObjectName("PrintQrBox");
  qr_->setToolTip("The design's code as a QR code in a corner of each card");
  cards_->setObjectName("PrintCardsButton");
  cards_->setToolTip("A card for each design");
  table_->setObjectName("PrintTableButton");
  table_->setToolTip("One table of the designs, a row each");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 0, 6, 0);
  layout->addWidget(cards_);
  layout->addWidget(table_);
  layout->addWidget(card_);
  layout->addWidget(qr_);
  Show(choices_);
  // Connected only after filling, since the first addItem changes the index and would call
  // Remember.
  connect(card_, &QComboBox::currentIndexChanged, this, [this] { Remember(); });
  connect(qr_, &QCheckBox::toggled, this, [this] { Remember(); });
  // The radio buttons exclude each other, so table_ alone reports a switch either way.
  connect(table_, &QRadioButton::toggled, this, [this] { Remember(); });
}

void PrintOptionsPanel::Show(const PrintChoices& choices) {
  // Remember calls Show: unblocked, these setters would call Remember again.
  const QSignalBlocker blockCard(card_);
  const QSignalBlocker blockQr(qr_);
  const QSignalBlocker blockTable(table_);
  card_->setCurrentIndex(static_cast<int>(choices.card));
  qr_->setChecked(choices.Qr());
  (choices.table ? table_ : cards_)->setChecked(true);
  card_->setEnabled(!choices.table);
  qr_->setEnabled(!choices.table);
}

void PrintOptionsPanel::Remember() {
  // Going from Page, QR off, to a size with sizedQr true, the box still reads off; the sizes
  // differ, so sizedQr stays true and Show ticks the box.
  const print::CardSize card = print::kCardSizes[card_->currentIndex()].size;
  // The box shows the QR code of the size chosen: a new size shows its own.
  if (card == choices_.card) {
    (card == print::CardSize::Page ? choices_.pageQr : choices_.sizedQr) = qr_->isChecked();
  }
  choices_.card = card;
  choices_.table = table_->isChecked();
  // Saved before changed is emitted, so a listener that loads the choices gets the new ones.
  SavePrintChoices(choices_);
  Show(choices_);
  emit changed();
}

void AddOptionsTab(QPrintDialog& dialog) {
  dialog.setOptionTabs({new PrintOptionsPanel});
}

void AddOptionsPanel(QPrintPreviewDialog& dialog) {
  auto* layout = qobject_cast<QBoxLayout*>(dialog.layout());
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  // Without a box layout or a preview widget the dialog stays as it is.
  if (layout == nullptr || preview == nullptr) return;
  // A row of its own under the tool bar, whose end a narrow dialog hides.
  auto* panel = new PrintOptionsPanel;
  layout->insertWidget(1, panel, 0, Qt::AlignLeft);
  QObject::connect(panel, &PrintOptionsPanel::changed, preview,
                   &QPrintPreviewWidget::updatePreview);
}

}  // namespace ferrovane
