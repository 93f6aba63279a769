/*
 * Shows the manual, read from a built-in resource and rendered from Markdown, in a dialog whose
 * text is loaded once, at construction.
 */
#include "window/help_browser.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// A static library's resources are registered only when named.
static void RegisterHelpResources() {
  // Must stay outside any namespace: the macro declares a function that is defined globally.
  Q_INIT_RESOURCE(help);
}

namespace ferrovane {

namespace {

constexpr auto kManualResource = ":/help/manual.md";
constexpr QSize kHelpSize{640, 600};

}  // namespace

QString HelpBrowser::Manual() {
  RegisterHelpResources();
  QFile file(kManualResource);
  // A resource that cannot be opened gives an empty text, not an error.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

HelpBrowser::HelpBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpBrowser");
  setWindowTitle("Ferrovane Help");
  auto* browser = new QTextBrowser(this);
  browser->setObjectName("ManualBrowser");
  browser->setOpenExternalLinks(true);
  browser->setMarkdown(Manual());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so its click arrives as rejected().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser);
  layout->addWidget(buttons);
  resize(kHelpSize);
}

}  // namespace ferrovane
