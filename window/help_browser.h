#pragma once

// Help > Ferrovane Help: the program's manual (docs/manual.md, built into
// the program) in a window of its own beside the main window.

#include <QDialog>

class QTextBrowser;

namespace ferrovane {

class HelpBrowser : public QDialog {
 public:
  explicit HelpBrowser(QWidget* parent);

  // The manual's text as the program carries it (Markdown).
  static QString Manual();
};

}  // namespace ferrovane
