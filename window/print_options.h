#pragma once

// What a print holds, chosen where the user prints: the cards' size, their
// QR codes, cards or a weapon table. Remembered from one session to the
// next; shown as a tab of the print dialog and as a panel at the foot of
// the print preview.

#include <QWidget>

#include "print/card_sizes.h"
#include "print/sheet_layout.h"

class QCheckBox;
class QComboBox;
class QPrintDialog;
class QPrintPreviewDialog;
class QRadioButton;

namespace ferrovane {

struct PrintChoices {
  print::CardSize card = print::CardSize::Page;
  // The QR codes of the cards of a size, and of the card as wide as the
  // page, which carries one only when asked.
  bool sizedQr = true;
  bool pageQr = false;
  bool table = false;  // a weapon table instead of cards

  bool Qr() const { return card == print::CardSize::Page ? pageQr : sizedQr; }
  // The sheet's options, `perRow` cards as wide as the page side by side.
  print::SheetOptions Sheet(int perRow = 1) const { return {card, Qr(), perRow}; }
};

PrintChoices LoadPrintChoices();
void SavePrintChoices(const PrintChoices& choices);

// The choices as widgets; each change is remembered at once.
class PrintOptionsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PrintOptionsPanel(QWidget* parent = nullptr);

 signals:
  void changed();

 private:
  void Show(const PrintChoices& choices);
  void Remember();

  QComboBox* card_;
  QCheckBox* qr_;
  QRadioButton* cards_;
  QRadioButton* table_;
  PrintChoices choices_;
};

// The panel as a tab of the print dialog.
void AddOptionsTab(QPrintDialog& dialog);
// The panel at the foot of the preview, which is drawn again on each
// change.
void AddOptionsPanel(QPrintPreviewDialog& dialog);

}  // namespace ferrovane
