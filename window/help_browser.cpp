/*
 * Shows the manual in a dialog: the Markdown text is read from the built-in resource and laid out
 * by a text browser, whose headings are then walked to fill the contents list. The list holds
 * character positions in that document, so the text must be set before the list is made and stay
 * the same afterwards. Picking a section and searching both move the browser's one text cursor, so
 * a search goes on from the section last picked.
 */
#include "window/help_browser.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

// A static library's resources are registered only when named.
static void RegisterHelpResources() {
  // The macro declares a function at the place it stands, so it must stay outside any namespace to
  // link.
  Q_INIT_RESOURCE(help);
}

namespace ferrovane {

namespace {

constexpr auto kManualResource = ":/help/manual.md";
constexpr QSize kHelpSize{820, 600};
constexpr int kContentsWidth = 160;
// The manual's sections: its "## " headings.
constexpr int kSectionLevel = 2;

// The list of the manual's sections, each item holding where its heading
// starts in the document.
QListWidget* MakeContents(const QTextDocument& manual, QWidget* parent) {
  auto* contents = new QListWidget(parent);
  contents->setObjectName("ManualContents");
  contents->setAccessibleName("Contents");
  contents->setAccessibleDescription("The sections of the manual; pick one to go to it");
  for (QTextBlock block = manual.begin(); block.isValid(); block = block.next()) {
    // Plain paragraphs have level 0, so they are passed over, as are headings of other levels.
    if (block.blockFormat().headingLevel() != kSectionLevel) continue;
    auto* item = new QListWidgetItem(block.text(), contents);
    item->setData(Qt::UserRole, block.position());
  }
  contents->setFixedWidth(kContentsWidth);
  return contents;
}

// Shows the text at `position` at the top of the browser.
void GoTo(QTextBrowser& browser, int position) {
  // Going to the end first makes the second scroll run upwards, which stops as soon as the heading
  // reaches the top edge. Coming from above, it would stop with the heading at the bottom.
  QTextCursor cursor(browser.document());
  cursor.movePosition(QTextCursor::End);
  browser.setTextCursor(cursor);
  browser.ensureCursorVisible();
  cursor.setPosition(position);
  browser.setTextCursor(cursor);
  browser.ensureCursorVisible();
}

// The next place the text stands, from the top again after the last.
void FindNext(QTextBrowser& browser, const QString& text) {
  // A failed find leaves the cursor in place, hence the move to the start: with two matches, the
  // third search selects the first again.
  if (text.isEmpty() || browser.find(text)) return;
  browser.moveCursor(QTextCursor::Start);
  browser.find(text);
}

}  // namespace

QString HelpBrowser::Manual() {
  RegisterHelpResources();
  QFile file(kManualResource);
  // An unreadable resource gives an empty manual, and so an empty contents list.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

HelpBrowser::HelpBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpBrowser");
  setWindowTitle("Ferrovane Help");
  auto* browser = new QTextBrowser(this);
  browser->setObjectName("ManualBrowser");
  browser->setAccessibleName("Manual");
  browser->setAccessibleDescription("The text of Ferrovane's manual");
  browser->setOpenExternalLinks(true);
  browser->setMarkdown(Manual());
  QListWidget* contents = MakeContents(*browser->document(), this);
  connect(contents, &QListWidget::currentItemChanged, browser, [browser](QListWidgetItem* item) {
    // The signal passes null when no item is current.
    if (item) GoTo(*browser, item->data(Qt::UserRole).toInt());
  });

  auto* search = new QLineEdit(this);
  search->setObjectName("ManualSearch");
  search->setAccessibleName("Search");
  search->setAccessibleDescription("A word to find in the manual; Enter finds the next place");
  search->setClearButtonEnabled(true);
  auto* searchLabel = new QLabel("&Search:", this);
  searchLabel->setBuddy(search);
  connect(search, &QLineEdit::returnPressed, browser,
          [browser, search] { FindNext(*browser, search->text()); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(search);
  auto* body = new QHBoxLayout;
  body->addWidget(contents);
  body->addWidget(browser);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addLayout(body);
  layout->addWidget(buttons);
  resize(kHelpSize);
}

}  // namespace ferrovane
