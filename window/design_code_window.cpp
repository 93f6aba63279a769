// The window's design codes: Edit > Copy Design Code and Paste Design Code,
// and a code dropped on the window or named on its command line, each
// opened as a new design of no file, not yet saved.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <utility>

#include "form/design_form.h"
#include "formats/design_code.h"
#include "window/design_code_text.h"
#include "window/main_window.h"
#include "window/qt_text.h"

namespace ferrovane {

namespace {

// What a sentence or a chat puts around a link: the stop after it, and the
// brackets or quotes around it (a chat shows <link> without its preview).
const QString kStops = QStringLiteral(".,;!?");
constexpr std::pair<char16_t, char16_t> kEnclosing[] = {{u'<', u'>'}, {u'(', u')'},   {u'[', u']'},
                                                        {u'"', u'"'}, {u'\'', u'\''}, {u'`', u'`'}};

// Takes one such mark off the text and its blanks; false when none is left.
bool Unwrap(QString& text) {
  text = text.trimmed();
  if (!text.isEmpty() && kStops.contains(text.back())) {
    text.chop(1);
    return true;
  }
  for (const auto& [open, close] : kEnclosing) {
    if (text.size() >= 2 && text.front() == open && text.back() == close) {
      text = text.sliced(1, text.size() - 2);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<QString> DesignCodeInText(const QString& text) {
  QString code = text;
  while (Unwrap(code)) {
  }
  if (!IsDesignCode(code.toStdString())) return std::nullopt;
  return code;
}

std::optional<QString> DroppedDesignCode(const QMimeData* data) {
  const QList<QUrl> urls = data->urls();
  if (urls.size() == 1 && urls.front().scheme() == QLatin1String("ferrovane")) {
    return DesignCodeInText(urls.front().toString());
  }
  if (!urls.isEmpty() || !data->hasText()) return std::nullopt;
  return DesignCodeInText(data->text());
}

void MainWindow::CopyDesignCode() {
  const QString code = ToQString(DesignCode(form_->Model().ForFile()));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(code, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(code, QClipboard::Selection);
  Say(QStringLiteral("Design code copied"));
}

void MainWindow::PasteDesignCode() {
  const std::optional<QString> code = DesignCodeInText(QGuiApplication::clipboard()->text());
  if (!code) {
    Say(QStringLiteral("The clipboard holds no design code"));
    return;
  }
  OpenCodeAfterAsking(*code);
}

bool MainWindow::OpenCode(const QString& code, bool ask) {
  const DesignFile design = ReadDesignCode(code.toStdString());
  if (design.error) {
    ShowError(
        QStringLiteral("Cannot open the design code:\n%1").arg(ToQString(design.error->message)));
    return false;
  }
  if (ask && !MayDiscardChanges()) return false;
  const std::vector<ControlId> commas = form_->Model().Open(design, {}, false);
  StartDocument();
  if (!commas.empty())
    TellOfDecimalCommas(QStringLiteral("The design code"), design.inputs, commas);
  Say(QStringLiteral("Opened a design code"));
  return true;
}

void MainWindow::OpenCodeAfterAsking(const QString& code) {
  OpenCode(code, true);
}

}  // namespace ferrovane
