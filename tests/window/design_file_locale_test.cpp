// The main window in a language that writes numbers with a decimal comma:
// its edits show and take the comma, its design files hold the point, so
// that a file means the same weapon to the headless tool and in every
// language; files once saved with commas are read as meant, and said so.

#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "design/run_design.h"
#include "tests/window/window_test_fixture.h"
#include "window/main_window.h"

namespace ferrovane {
namespace {

// The statblock the headless tool prints for a design file.
QString CliStatblock(const QString& file) {
  QProcess cli;
  cli.start(FERROVANE_CLI, {"design", file});
  cli.waitForFinished();
  return QString::fromUtf8(cli.readAllStandardOutput());
}

// A statblock as the window shows it in a decimal-comma language: the one
// real it prints, the Weight line's, with a comma.
QString WithDecimalComma(const QString& statblock) {
  QStringList lines = statblock.split(u'\n');
  for (QString& line : lines) {
    if (line.startsWith("Weight: ")) line.replace(u'.', u',');
  }
  return lines.join(u'\n');
}

const QLocale kGerman(QLocale::German, QLocale::Germany);

}  // namespace

class DesignFileLocaleTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void aDesignSavedInGermanGivesTheCliTheSameStatblock();
  void numbersTypedWithACommaAreSavedWithAPoint();
  void aFileSavedWithCommasIsReadAsMeant_data();
  void aFileSavedWithCommasIsReadAsMeant();

 private:
  void MakeWindow(const QLocale& locale);
  QString Path(const QString& name) const { return dir_->filePath(name); }
  QLineEdit* Edit(const char* name) const { return window_->Form().findChild<QLineEdit*>(name); }

  QLocale systemLocale_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QTemporaryDir> dir_;
  QStringList boxes_;
  QString chosenFile_;
};

void DesignFileLocaleTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName("ferrovane-test");
  QCoreApplication::setApplicationName("design_file_locale_test");
}

void DesignFileLocaleTest::init() {
  QSettings().clear();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  boxes_.clear();
  chosenFile_.clear();
}

void DesignFileLocaleTest::cleanup() {
  window_.reset();
  QLocale::setDefault(systemLocale_);
}

// The window takes the locale's separator as it is made.
void DesignFileLocaleTest::MakeWindow(const QLocale& locale) {
  QLocale::setDefault(locale);
  window_ = std::make_unique<MainWindow>();
  window_->SetMessagePresenter(
      [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        boxes_.append(text);
        return QMessageBox::Ok;
      });
  window_->SetFileChooser([this](MainWindow::FileDialog, const QString&, const QString&, QString&) {
    return chosenFile_;
  });
  window_->Form().SetErrorPresenter([](const QString&) {});
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void DesignFileLocaleTest::aDesignSavedInGermanGivesTheCliTheSameStatblock() {
  MakeWindow(kGerman);
  for (const QFileInfo& golden : QDir(FERROVANE_GOLDEN_DIR).entryInfoList({"*.design"})) {
    const QString expected = CliStatblock(golden.filePath());
    QVERIFY(window_->OpenFile(golden.filePath()));
    window_->Form().DesignButtonClick();
    QCOMPARE(window_->Form().MemoText() + u'\n', WithDecimalComma(expected));
    chosenFile_ = Path(golden.fileName());
    QVERIFY(window_->SaveAs());
    QCOMPARE(CliStatblock(chosenFile_), expected);
  }
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/xray_pulse_focus.design"));
  QCOMPARE(Edit("DamEdit")->text(), "4,25");
  QVERIFY(boxes_.isEmpty());
}

void DesignFileLocaleTest::numbersTypedWithACommaAreSavedWithAPoint() {
  MakeWindow(kGerman);
  QVERIFY(window_->OpenFile(FERROVANE_GOLDEN_DIR "/plasma_flamer_gatling.design"));
  // A number with a point is none in German (the extra cost reads as 0):
  // the file keeps it none.
  const std::pair<const char*, const char*> typed[] = {
      {"DamEdit", "5,5"}, {"ArbWeight", "2,25"}, {"ArbCF", "0.5"}};
  for (const auto& [name, text] : typed) {
    QLineEdit* edit = Edit(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QCOMPARE(window_->Form().Model().Inputs().DamEdit, "5,5");
  chosenFile_ = Path("typed.design");
  QVERIFY(window_->SaveAs());
  const QByteArray saved = ReadAll(chosenFile_);
  for (const char* line : {"\nDamEdit=5.5\n", "\nArbWeight=2.25\n", "\nArbCF=0,5\n"}) {
    QVERIFY2(saved.contains(line), line);
  }
  window_->Form().DesignButtonClick();
  QCOMPARE(window_->Form().MemoText() + u'\n', WithDecimalComma(CliStatblock(chosenFile_)));
}

void DesignFileLocaleTest::aFileSavedWithCommasIsReadAsMeant_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("shown");
  QTest::newRow("German") << kGerman << "5,5";
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "5.5";
}

// Only a number that is none with a point and one with a comma was written
// with a comma; "1,5,5" is no number either way and stays as it is.
void DesignFileLocaleTest::aFileSavedWithCommasIsReadAsMeant() {
  QFETCH(QLocale, locale);
  QFETCH(QString, shown);
  MakeWindow(locale);
  const QString old = Path("old.design");
  WriteAll(old, "NameEdit=Old, Trusty\nDamEdit=5,5\nRoFEdit=1,5,5\nArbWeight=0,5\nArbCF=2\n");
  QVERIFY(window_->OpenFile(old));
  QCOMPARE(boxes_.size(), 1);
  QVERIFY2(boxes_[0].startsWith("old.design writes numbers with a decimal comma (DamEdit=5,5, "
                                "ArbWeight=0,5)."),
           qPrintable(boxes_[0]));
  QCOMPARE(Edit("DamEdit")->text(), shown);
  QCOMPARE(Edit("NameEdit")->text(), "Old, Trusty");
  QVERIFY2(window_->isWindowModified(), "saving writes the numbers as design files do");
  QVERIFY(window_->Save());
  const QByteArray saved = ReadAll(old);
  for (const char* line : {"\nNameEdit=Old, Trusty\n", "\nDamEdit=5.5\n", "\nRoFEdit=1,5,5\n",
                           "\nArbWeight=0.5\n", "\nArbCF=2\n"}) {
    QVERIFY2(saved.contains(line), line);
  }
  QVERIFY(CliStatblock(old).startsWith("Old, Trusty (TL10)\nDamage: 5d+2"));
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::DesignFileLocaleTest)
#include "design_file_locale_test.moc"
