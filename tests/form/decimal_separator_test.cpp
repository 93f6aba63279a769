/*
 * Checks how real-number texts pass between the user's decimal separator and the point of a design
 * file. The first tests work on plain DesignInputs: the swap and its way back, the edits it leaves
 * alone, and the commas read out of a file. The last one runs the same rules through a DesignForm,
 * which holds local texts, converts on Open and gives the point back from ForFile.
 */
#include "form/decimal_separator.h"

#include <gtest/gtest.h>

#include "design/numeric.h"
#include "form/design_form.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Texts of a real-number edit as a German user types them, and as a design
// file writes them.
constexpr std::pair<const char*, const char*> kTexts[] = {
    {"5,5", "5.5"}, {"4,25", "4.25"}, {",5", ".5"},       {"-2,5e3", "-2.5e3"}, {"12", "12"},
    {"", ""},       {"5.5", "5,5"},   {"1,5,5", "1.5.5"}, {"x", "x"},           {" 3,0", " 3.0"}};

TEST(DecimalSeparator, EveryRealNumberEditReadsTheSameWithTheFilesPoint) {
  for (const auto& [typed, file] : kTexts) {
    for (const ControlId id : kRealNumberEdits) {
      DesignInputs inputs;
      inputs.*Spec(id).text = typed;
      EXPECT_EQ(WithDecimalSeparator(inputs, ',', '.').*Spec(id).text, file) << typed;
      // The swap goes both ways: "5.5" becomes "5,5". If only commas were replaced, "5.5" would
      // stay as it is and come back as "5,5", losing the text that was typed.
      EXPECT_EQ(WithDecimalSeparator(WithDecimalSeparator(inputs, ',', '.'), '.', ','), inputs);
    }
    double local = 0;
    double point = 0;
    EXPECT_EQ(TryParseReal(typed, ',', local), TryParseReal(file, '.', point)) << typed;
    EXPECT_EQ(local, point) << typed;
  }
}

TEST(DecimalSeparator, OtherEditsKeepTheirText) {
  DesignInputs inputs;
  inputs.NameEdit = "Mk. 2, long";
  inputs.TLEdit = "9,5";
  inputs.GraviticFocusEdit = "1.5";
  const DesignInputs converted = WithDecimalSeparator(inputs, ',', '.');
  EXPECT_EQ(converted.NameEdit, "Mk. 2, long");
  EXPECT_EQ(converted.TLEdit, "9,5");
  EXPECT_EQ(converted.GraviticFocusEdit, "1.5");
}

TEST(DecimalSeparator, OnlyNumbersThatNeedTheCommaAreReadAsWrittenWithIt) {
  DesignInputs inputs;
  inputs.DamEdit = "5,5";
  inputs.RoFEdit = "1,5,5";
  inputs.DFEdit = "1.5";
  inputs.ArbWeight = ",25";
  inputs.ArbCF = "a,b";
  inputs.NameEdit = "3,5";
  // The inputs are changed in place and only the changed edits are returned. "1,5,5" is no number
  // with a point either, so it stays and is not listed.
  EXPECT_EQ(ReadDecimalCommas(inputs), (std::vector<ControlId>{DamEdit, ArbWeight}));
  EXPECT_EQ(inputs.DamEdit, "5.5");
  EXPECT_EQ(inputs.RoFEdit, "1,5,5");
  EXPECT_EQ(inputs.DFEdit, "1.5");
  EXPECT_EQ(inputs.ArbWeight, ".25");
  EXPECT_EQ(inputs.ArbCF, "a,b");
  EXPECT_EQ(inputs.NameEdit, "3,5");
}

TEST(DecimalSeparator, TheFormHoldsTheLocalesSeparatorAndGivesTheFilesPoint) {
  DesignForm form;
  form.SetDecimalSeparator(',');
  const DesignFile file = ReadDesignFile("NameEdit=Mk. 2\nDamEdit=4.25\nDFEdit=1.5\n");
  EXPECT_TRUE(form.Open(file).empty());
  EXPECT_EQ(form.Inputs().DamEdit, "4,25");
  EXPECT_EQ(form.Inputs().DFEdit, "1,5");
  EXPECT_EQ(form.Inputs().NameEdit, "Mk. 2");
  EXPECT_TRUE(form.ForFile() == file.inputs);
  EXPECT_TRUE(form.IsAtSavedState());

  // A comma in the file is read as a decimal mark and reported. ForFile then gives "5.5" where the
  // file has "5,5", so the form counts as modified straight after Open.
  EXPECT_EQ(form.Open(ReadDesignFile("DamEdit=5,5\n")), std::vector<ControlId>{DamEdit});
  EXPECT_EQ(form.Inputs().DamEdit, "5,5");
  EXPECT_EQ(form.ForFile().DamEdit, "5.5");
  EXPECT_FALSE(form.IsAtSavedState()) << "the file needs writing again";
}

}  // namespace
}  // namespace ferrovane
