// Randomize in the window on the offscreen platform: the widgets and their
// enabled states follow the form, the memo keeps the last statblock, and a
// following Design replaces it.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "design/run_design.h"
#include "window/design_window.h"
#include "window/radio_group.h"

namespace ferrovane {
namespace {

using enum ControlId;

// The test expects these to be enabled exactly while RecognitionGripBox is checked, and unchecked
// whenever it is not.
constexpr ControlId kRecognitionGripFeatures[] = {RGPalm, RGVoice, RGGlove, RGIFF, RGGPS};
constexpr ControlId kHUDLinkFeatures[] = {DataChip,   GreenEyes,        HUDCable,
                                          MicroRadio, SecureEncryption, TinyComputer};

// A string_view need not end in a null character, so its size is passed along with its data.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Puts the line breaks only between the lines, as toPlainText() does, so the result can be
// compared with the memo directly.
QString MemoText(const StatblockLines& lines) {
  QStringList out;
  for (std::string_view line : lines) out.append(ToQString(line));
  return out.join(u'\n');
}

}  // namespace

class RandomizeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void randomizeKeepsTheStatblockUntilDesign();
  void featureWidgetsFollowTheirGoverningBoxes();
  void randomDamageReadsBackUnderADecimalComma();

 private:
  // Finds the widget by the control's name in its Spec. The result is null when no widget carries
  // that name, and the helpers below use it unchecked.
  QWidget* Widget(ControlId id) const {
    return form_->findChild<QWidget*>(ToQString(Spec(id).name));
  }
  bool Checked(ControlId id) const { return qobject_cast<QCheckBox*>(Widget(id))->isChecked(); }
  int Item(ControlId id) const { return qobject_cast<RadioGroup*>(Widget(id))->SelectedIndex(); }
  bool Enabled(ControlId id) const { return Widget(id)->isEnabled(); }
  QPlainTextEdit* Memo() const { return form_->findChild<QPlainTextEdit*>("StatblockMemo"); }
  void Click(const char* button) const {
    QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);
  }

  // cleanup() frees the form while errors_, which its error presenter appends to, is still alive.
  std::unique_ptr<TForm1> form_;
  QStringList errors_;
};

void RandomizeWindowTest::init() {
  errors_.clear();
  form_ = std::make_unique<TForm1>();
  form_->SetErrorPresenter([this](const QString& message) { errors_.append(message); });
  form_->show();
  // When this fails, Qt Test skips the test function.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RandomizeWindowTest::cleanup() {
  form_.reset();
}

void RandomizeWindowTest::randomizeKeepsTheStatblockUntilDesign() {
  DesignForm& model = form_->Model();
  model.SetText(DamEdit, "4");
  model.SetChoice(BeamTypeBox, 0);
  Click("DesignButton");
  const QString statblock = Memo()->toPlainText();
  // The expected text comes from running the design on the same inputs, so no statblock is spelled
  // out here.
  QCOMPARE(statblock, MemoText(RunDesign(model.Inputs()).lines));

  Click("RandomButton");
  QCOMPARE(Memo()->toPlainText(), statblock);
  QCOMPARE(Item(ConfigurationBox), model.Inputs().ConfigurationBox);
  // The comparison above would also hold if both sides had no selection; this rules that out.
  QVERIFY(Item(ConfigurationBox) >= 0);
  QCOMPARE(Item(BeamTypeBox), model.Inputs().BeamTypeBox);
  QCOMPARE(qobject_cast<QLineEdit*>(Widget(DamEdit))->text(), ToQString(model.Inputs().DamEdit));

  Click("DesignButton");
  const Statblock randomized = RunDesign(model.Inputs());
  QCOMPARE(Memo()->toPlainText(), MemoText(randomized.lines));
  QVERIFY(Memo()->toPlainText() != statblock);
  // The random inputs may or may not design, so the run itself tells which message to expect.
  // errors_ was last cleared in init(), so this also shows that the earlier clicks reported
  // nothing.
  QCOMPARE(errors_,
           randomized.error ? QStringList{ToQString(*randomized.error) + "."} : QStringList{});
}

void RandomizeWindowTest::featureWidgetsFollowTheirGoverningBoxes() {
  bool cheapSeen = false;
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    form_->Model().Randomize(seed);
    for (ControlId id : kRecognitionGripFeatures) {
      QVERIFY(Enabled(id) == Checked(RecognitionGripBox));
      // An unchecked box requires an unchecked feature; a checked box leaves the feature free to
      // be either.
      QVERIFY(Checked(RecognitionGripBox) || !Checked(id));
    }
    QVERIFY(Enabled(AntiTamper) == Checked(DiagnosticComputerBox));
    for (ControlId id : kHUDLinkFeatures) {
      QVERIFY(Enabled(id) == Checked(HUDLinkBox));
      QVERIFY(Checked(HUDLinkBox) || !Checked(id));
    }
    // TinyComputer is itself governed by HUDLinkBox, so an unchecked HUDLinkBox disables
    // TargetingSoftware too, through TinyComputer.
    QVERIFY(Enabled(TargetingSoftware) == Checked(TinyComputer));
    // Item 3 of QualityReliable locks QualityAccurate at item 0, while QualityReliable itself
    // stays enabled.
    const bool cheap = Item(QualityReliable) == 3;
    cheapSeen = cheapSeen || cheap;
    QVERIFY(Enabled(QualityAccurate) == !cheap);
    QVERIFY(!cheap || Item(QualityAccurate) == 0);
    QVERIFY(Enabled(QualityReliable));
    QCOMPARE(form_->findChild<QLabel*>("MaxRoFLabel")->text(),
             ToQString(form_->Model().MaxRoFLabel()));
  }
  // Without one such draw among the 100 seeds, the checks on the locked state would prove nothing.
  QVERIFY(cheapSeen);
}

// Randomize writes the damage as the user's locale writes numbers, so that
// the run reads it back.
void RandomizeWindowTest::randomDamageReadsBackUnderADecimalComma() {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // form_ was built in init() under the earlier locale, so this test builds a form of its own
  // after the change.
  auto form = std::make_unique<TForm1>();
  QStringList errors;
  form->SetErrorPresenter([&errors](const QString& message) { errors.append(message); });
  bool commaSeen = false;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    form->Model().Randomize(seed);
    form->Model().SetChoice(BeamTypeBox, 0);
    commaSeen = commaSeen || form->Model().Inputs().DamEdit.find(',') != std::string::npos;
    form->DesignButtonClick();
  }
  // Restored ahead of the checks, because a failing QVERIFY or QCOMPARE returns at once and would
  // leave the German locale to later tests.
  QLocale::setDefault(before);
  QVERIFY(commaSeen);
  QCOMPARE(errors, QStringList{});
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::RandomizeWindowTest)
#include "randomize_window_test.moc"
