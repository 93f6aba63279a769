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
// - settings in a folder of the run's own, so that runs side by side (ctest
//   -j, another checkout's tests) never read or clear each other's, and
//   $XDG_STATE_HOME (the windows' recovery copies) in another;
// - DesignWindowFixture: the design window built and shown in BuildForm(),
//   its error messages collected in errors_ in place of the box;
// - MainWindowFixture: the main window built and shown in BuildMainWindow(),
//   its boxes and file dialogs answered by the test.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "formats/design_file.h"
#include "window/design_window.h"
#include "window/main_window.h"
#include "window/qt_text.h"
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

// The whole of a file, or nothing when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file made to hold exactly `content`.
inline void WriteAll(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(content), content.size());
}

// The model's own values (as a design file writes them), its disabled
// controls and its "Supported RoF" label.
inline QStringList HeldStates(const DesignForm& model) {
  QStringList states = ToQString(WriteDesignFile(model.Inputs())).split('\n', Qt::SkipEmptyParts);
  for (const ControlSpec& spec : kControls) {
    if (!model.Enabled(spec.id)) states.append(ToQString(spec.name()) + " disabled");
  }
  states.append(ToQString(model.MaxRoFLabel()));
  return states;
}

// Every control's value and enabled state as the widgets show them, then
// the "Supported RoF" label: what a user sees of the form's state.
inline QStringList ShownStates(const TForm1& form) {
  QStringList states;
  for (const ControlSpec& spec : kControls) {
    const QString name = ToQString(spec.name());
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
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, settings_.path());
    }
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

  QTemporaryDir settings_;
  QTemporaryDir state_;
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

class MainWindowFixture : public WindowTestFixture {
 protected:
  struct Box {
    QMessageBox::Icon icon;
    QString text;
  };

  // The main window, shown and active, with no settings and an empty folder
  // for the test's files. Its boxes are recorded in boxes_ and answered with
  // answer_ where they offer it (OK otherwise); its file dialogs are recorded
  // in dialogs_ (the filters offered in offeredFilters_, the file or folder
  // it starts at in offeredStart_) and answered with
  // chosenFile_ and, when set, chosenFilter_. Stopped runs show no box, and
  // no further window starts.
  void BuildMainWindow() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    boxes_.clear();
    dialogs_.clear();
    answer_ = QMessageBox::Cancel;
    chosenFile_.clear();
    chosenFilter_.clear();
    offeredFilters_.clear();
    offeredStart_.clear();
    // Two actions of one shortcut would both be skipped with this warning.
    QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
    window_ = std::make_unique<MainWindow>();
    window_->SetMessagePresenter(
        [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
          boxes_.append({icon, text});
          return buttons.testFlag(answer_) ? answer_ : QMessageBox::Ok;
        });
    window_->SetFileChooser([this](MainWindow::FileDialog dialog, const QString& start,
                                   const QString& filters, QString& filter) {
      dialogs_.append(dialog);
      offeredStart_ = start;
      offeredFilters_ = filters;
      if (!chosenFilter_.isEmpty()) filter = chosenFilter_;
      return chosenFile_;
    });
    window_->Form().SetErrorPresenter([](const QString&) {});
    // A further window would be the test program again.
    window_->SetRestoreStarter([](const QString& copy, int) {
      QFAIL(qPrintable("a further window started to restore " + copy));
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void DropMainWindow() {
    window_.reset();
    dir_.reset();
  }

  QString Path(const QString& name) const { return dir_->filePath(name); }
  void ChooseFile(const QString& path, const QString& filter = {}) {
    chosenFile_ = path;
    chosenFilter_ = filter;
  }

  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QTemporaryDir> dir_;
  QList<Box> boxes_;
  QMessageBox::StandardButton answer_ = QMessageBox::Cancel;
  QList<MainWindow::FileDialog> dialogs_;
  QString chosenFile_;
  QString chosenFilter_;
  QString offeredFilters_;
  QString offeredStart_;
};

}  // namespace ferrovane
