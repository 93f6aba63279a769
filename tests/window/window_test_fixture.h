#pragma once

// What every window test shares. A test class derives from WindowTestFixture
// (or from DesignWindowFixture, to have the design window built for it) in
// place of QObject and keeps QTEST_MAIN:
// - the offscreen platform, unless the caller chose another one;
// - a guard that fails the running test as soon as a modal box opens that the
//   test did not ask for, with the box's title and text, and closes the box
//   so that the test goes on instead of waiting for a click nobody makes;
// - ExpectedModalBoxes for the stretch of a test that opens boxes on purpose
//   and answers them itself;
// - DesignWindowFixture: the design window built and shown in BuildForm(),
//   its error messages collected in errors_ in place of the box.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "formats/design_file.h"
#include "window/design_window.h"
#include "window/radio_group.h"

namespace ferrovane {

// While one lives, modal boxes are the test's own business.
class ExpectedModalBoxes {
 public:
  ExpectedModalBoxes() { ++Count(); }
  ~ExpectedModalBoxes() { --Count(); }
  ExpectedModalBoxes(const ExpectedModalBoxes&) = delete;
  ExpectedModalBoxes& operator=(const ExpectedModalBoxes&) = delete;

  static bool Any() { return Count() > 0; }

 private:
  static int& Count() {
    static int count = 0;
    return count;
  }
};

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The model's own values (as a design file writes them), its disabled
// controls and its "Supported RoF" label.
inline QStringList HeldStates(const DesignForm& model) {
  QStringList states = ToQString(WriteDesignFile(model.Inputs())).split('\n', Qt::SkipEmptyParts);
  for (const ControlSpec& spec : kControls) {
    if (!model.Enabled(spec.id)) states.append(ToQString(spec.name) + " disabled");
  }
  states.append(ToQString(model.MaxRoFLabel()));
  return states;
}

// Every control's value and enabled state as the widgets show them, then
// the "Supported RoF" label: what a user sees of the form's state.
inline QStringList ShownStates(const TForm1& form) {
  QStringList states;
  for (const ControlSpec& spec : kControls) {
    const QString name =
        QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
    const QWidget* widget = form.findChild<QWidget*>(name);
    QString value;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) value = edit->text();
    if (const auto* box = qobject_cast<const QCheckBox*>(widget))
      value = box->isChecked() ? "1" : "0";
    if (const auto* group = qobject_cast<const RadioGroup*>(widget)) {
      value = QString::number(group->SelectedIndex());
    }
    states.append(name + '=' + value + (widget->isEnabled() ? "" : " disabled"));
  }
  states.append(form.findChild<QLabel*>("MaxRoFLabel")->text());
  return states;
}

class WindowTestFixture : public QObject {
 public:
  // Qt Test calls this before it makes the application.
  static void initMain() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }

 protected:
  WindowTestFixture() {
    connect(&modalWatch_, &QTimer::timeout, this, &WindowTestFixture::FailOnUnexpectedModalBox);
    modalWatch_.start(kModalWatchMilliseconds);
  }

 private:
  static constexpr int kModalWatchMilliseconds = 20;

  static QString Describe(const QWidget& modal) {
    const auto* box = qobject_cast<const QMessageBox*>(&modal);
    return box != nullptr ? box->windowTitle() + ": " + box->text() : modal.windowTitle();
  }

  static void FailOnUnexpectedModalBox() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || ExpectedModalBoxes::Any()) return;
    const QByteArray message = ("an unexpected modal box: " + Describe(*modal)).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
  }

  QTimer modalWatch_;
};

class DesignWindowFixture : public WindowTestFixture {
 protected:
  // The design window, shown; the messages of stopped runs go to errors_.
  void BuildForm() {
    errors_.clear();
    form_ = std::make_unique<TForm1>();
    form_->SetErrorPresenter([this](const QString& message) { errors_.append(message); });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void DropForm() { form_.reset(); }

  std::unique_ptr<TForm1> form_;
  QStringList errors_;
};

}  // namespace ferrovane
