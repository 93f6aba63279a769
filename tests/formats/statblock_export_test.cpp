// The exports of a statblock: the JSON of every golden design against its
// text, the parts of chosen lines, the Markdown, and the Save writer's
// header line.

#include "formats/statblock_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "design/run_design.h"
#include "formats/design_code.h"
#include "formats/design_file.h"
#include "formats/statblock_formats.h"
#include "tests/formats/golden_files.h"

namespace ferrovane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using golden::Lines;
using golden::ReadText;
using golden::SplitLines;

// Runs designs through RunDesign, exports the statblocks, and compares the results with the golden
// files, with spelled-out values and with each other. GoldenInputs reads a design by name;
// ParsedJson exports its statblock as JSON and parses it again, so the JSON checks mostly look at
// what a reader of the export would see. The GoldenExport tests run once for each golden name and
// check rules that hold for all of them, while the later tests pin values of single designs. Where
// a run would not give the lines needed, Made puts a statblock together by hand. The tests share
// no state.
DesignInputs GoldenInputs(const std::string& name) {
  const fs::path path = fs::path(FERROVANE_GOLDEN_DIR) / (name + ".design");
  const DesignFile file = ReadDesignFile(ReadText(path));
  // EXPECT rather than ASSERT, because gtest's fatal checks cannot return from a function that
  // yields a value. A bad file therefore marks the test failed, and the run goes on with whatever
  // inputs were read.
  EXPECT_FALSE(file.error) << path << ": " << (file.error ? file.error->message : "");
  return file.inputs;
}

// The JSON export as another program reads it.
Json ParsedJson(const Statblock& statblock, const DesignInputs& inputs) {
  // Parsing throws on malformed text, which fails the calling test. Json is the ordered kind, so
  // members keep the order they were written in, and comparing two objects compares that order
  // too.
  return Json::parse(ExportStatblock(statblock, inputs, StatblockFormat::Json));
}

// The line the parts of line i spell out, by its kind.
std::string Respelled(const StatblockLines& lines, std::size_t i) {
  // The parts do not carry a header's name and TL, so those come from the lines object; for the
  // other kinds the parts and the line itself are enough.
  const LineParts parts = lines.Parts(i);
  switch (parts.kind) {
    case LineKind::Header:
      return std::string(lines.Name()) + " (TL" + std::string(lines.TL()) + ")";
    case LineKind::Main:
      // A main line may be empty, as the strength line is when no configuration is chosen. Without
      // this case the stat's prefix would be spelled out and would not match the empty line.
      if (lines[i].empty()) return "";
      return std::string(FormatOf(parts.stat).prefix) + std::string(parts.value);
    case LineKind::Variant: {
      // The parts do not say whether a colon follows the label, so the line is asked. In "-
      // Hotshot: 4d (2) burn" the label starts after the 2 characters of "- " and is 7 long, so
      // the text from place 9 starts with ": ".
      const std::string_view separator =
          lines[i].substr(2 + parts.label.size()).starts_with(": ") ? ": " : " ";
      return "- " + std::string(parts.label) + std::string(separator) + std::string(parts.value);
    }
    case LineKind::Separator:
      return " ";
    case LineKind::Note:
      // A note has no parts to put together, so comparing its respelling with the line proves
      // nothing; the kind checks in LinePartsSpellTheirLines are what cover notes.
      return std::string(lines[i]);
  }
  return "";
}

// The parameter is the name of a golden design, without folder or ending; each test adds ".design"
// or ".expected" as it needs.
class GoldenExport : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenExport, JsonLinesAreTheTextStatblock) {
  const DesignInputs inputs = GoldenInputs(GetParam());
  const Statblock statblock = RunDesign(inputs);
  const Json json = ParsedJson(statblock, inputs);
  const Lines text = SplitLines(ExportStatblock(statblock, inputs, StatblockFormat::Text));
  EXPECT_EQ(json["lines"].get<Lines>(), text);
  EXPECT_EQ(text, statblock.lines.ToVector());
  // The expected text is compared after the error has been dealt with, because the golden file and
  // the statblock hold a stopped run's message in different places.
  Lines expected =
      SplitLines(ReadText(fs::path(FERROVANE_GOLDEN_DIR) / (GetParam() + ".expected")));
  if (statblock.error) {
    EXPECT_EQ(json["error"], *statblock.error);
    // For a stopped run the golden file has one more line at its end than the statblock has lines.
    // The statblock keeps the message in its error member, so that last line is dropped before the
    // texts are compared.
    expected.pop_back();
  } else {
    EXPECT_TRUE(json["error"].is_null());
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(json["name"], inputs.NameEdit);
  EXPECT_EQ(json["tl"], inputs.TLEdit);
}

TEST_P(GoldenExport, JsonInputsGiveBackTheDesign) {
  const DesignInputs inputs = GoldenInputs(GetParam());
  const Json json = ParsedJson(RunDesign(inputs), inputs);
  // Fatal, because the loop below uses a running index into kControls for each member and would
  // run past its end if there were more members than controls.
  ASSERT_EQ(json["inputs"].size(), kControlCount);
  std::string file;
  std::size_t index = 0;
  for (const auto& [name, value] : json["inputs"].items()) {
    EXPECT_EQ(name, kControls[index++].name());
    // A string is taken as it is, since dump() would put quotes and escapes around it. Flags and
    // numbers are dumped, which gives their plain spelling, so each member becomes one name=value
    // line of a design file.
    file += name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
  }
  const DesignFile read = ReadDesignFile(file);
  ASSERT_FALSE(read.error) << read.error->message;
  // The two designs are compared as written files, so a difference shows up as readable text.
  EXPECT_EQ(WriteDesignFile(read.inputs), WriteDesignFile(inputs));
  // The code beside them gives the same design.
  EXPECT_EQ(ReadDesignCode(json["code"].get<std::string>()).inputs, read.inputs);
}

// Every line's parts spell the line again, every variant stands under a main
// line of its parent, and the kinds come in the order the run writes them.
TEST_P(GoldenExport, LinePartsSpellTheirLines) {
  const StatblockLines& lines = RunDesign(GoldenInputs(GetParam())).lines;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.Kind(0), LineKind::Header);
  // Starts at None so that the first main line has something to exceed. The strict comparison
  // below thus needs None to come before the other stats in the enum, and it also rules out two
  // main lines for one stat.
  Stat lastMain = Stat::None;
  bool separated = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    EXPECT_EQ(Respelled(lines, i), lines[i]) << "line " << i;
    EXPECT_EQ(parts.kind == LineKind::Header, i == 0) << lines[i];
    if (parts.kind == LineKind::Main) {
      EXPECT_FALSE(separated) << lines[i];
      EXPECT_GT(parts.stat, lastMain) << lines[i];
      lastMain = parts.stat;
    }
    if (parts.kind == LineKind::Variant) {
      // A variant carries the stat of its parent, so this holds only if it stands below that
      // parent's main line with no other main line between them.
      EXPECT_EQ(parts.stat, lastMain) << lines[i];
    }
    if (parts.kind == LineKind::Separator) separated = true;
    // The flag is already set when the separator itself gets here, hence the second condition.
    // Before the separator no line may be a note, and after it every line must be one.
    EXPECT_EQ(parts.kind == LineKind::Note, separated && parts.kind != LineKind::Separator)
        << lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Statblocks, GoldenExport, ::testing::ValuesIn(golden::Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // The design's name becomes part of the test's name, so golden names
                           // have to be unique and made of letters, digits and underscores, as
                           // gtest demands.
                           return info.param;
                         });

Json GoldenJson(const std::string& name) {
  const DesignInputs inputs = GoldenInputs(name);
  return ParsedJson(RunDesign(inputs), inputs);
}

// Builds one entry of the "variants" array. The members stand in the order the export writes them,
// which matters because ordered objects compare equal only when their order agrees.
Json Variant(std::string_view parent, std::string_view label, std::string_view value) {
  return {{"parent", parent}, {"label", label}, {"value", value}};
}

TEST(StatblockJson, StatsAreTheValuesAsTheLinesShowThem) {
  const Json rifle = GoldenJson("chem_pack_laser_rifle");
  const std::pair<const char*, const char*> stats[] = {
      {"Damage", "3d (2) burn"},
      {"Acc", "10"},
      {"Range", "17280/51840"},
      {"Weight", "51.2/Dp (chemical pack; $0)"},
      {"RoF", "3"},
      {"Shots", "7(5)"},
      {"ST", "16B† (ST 11 on a bipod)"},
      {"PRAV ST", "14B† (ST 9 on a bipod)"},
      {"Bulk", "-10"},
      {"Rcl", "1"},
      {"Malf", "18"},
      {"Cost", "$60869"},
      {"LC", "1"},
      {"HP", "16"},
      {"HT", "10"},
      {"DR", "6"},
  };
  // The loop below looks up just the labels listed above, so a stat too many would go unnoticed
  // without this count.
  ASSERT_EQ(rifle["stats"].size(), std::size(stats));
  for (const auto& [label, value] : stats) EXPECT_EQ(rifle["stats"][label], value) << label;

  EXPECT_EQ(GoldenJson("freeze_ray")["stats"]["Malf"], "Ver.");
  // The value is the line's text unchanged, down to the blank at its end.
  EXPECT_EQ(GoldenJson("electrolaser_beamer")["stats"]["Damage"],
            "HT-3(2) aff + linked 1d-3 burn ");
  EXPECT_EQ(GoldenJson("disposable_plasma_gun")["stats"]["RoF"], "1 (single use)");
}

TEST(StatblockJson, ValuesAreNumbersByLabel) {
  // Each value is the number at the front of its stat's text: "7(5)" gives 7, "51.2/Dp (chemical
  // pack; $0)" gives 51.2, and a damage of "3d (2) burn" gives 3 dice and 0 adds. PRAV ST is among
  // the stats but has no member here. The comparison also fixes the order of the members.
  EXPECT_EQ(GoldenJson("chem_pack_laser_rifle")["values"],
            Json::parse(R"({"Damage": {"dice": 3, "adds": 0}, "Acc": 10,
                            "Range": {"half": 17280, "max": 51840}, "Weight": 51.2, "RoF": 3,
                            "Shots": 7, "ST": 16, "Bulk": -10, "Rcl": 1, "Malf": 18,
                            "Cost": 60869, "LC": 1, "HP": 16, "HT": 10, "DR": 6})"));
  EXPECT_EQ(GoldenJson("shots_muzzle_port")["values"]["Damage"],
            Json::parse(R"({"dice": 4, "adds": -1})"));
  // The text of this stat is "Ver."; here it is the number 19.
  EXPECT_EQ(GoldenJson("freeze_ray")["values"]["Malf"], 19);
  const Json electrolaser = GoldenJson("electrolaser_beamer")["values"];
  // The damage text of this design begins "HT-3(2) aff", which is not a plain dice roll, so the
  // member is left out rather than written as null.
  EXPECT_FALSE(electrolaser.contains("Damage"));
  EXPECT_EQ(electrolaser["Cost"], 10730);
  EXPECT_EQ(GoldenJson("plasma_flamer_gatling")["values"].count("RoF"), 0u);
  const Json stopped = GoldenJson("shots_bad_tl")["values"];
  EXPECT_EQ(stopped["RoF"], 1);
  EXPECT_FALSE(stopped.contains("Shots"));
}

TEST(StatblockJson, VariantsNameTheirMainLine) {
  EXPECT_EQ(GoldenJson("chem_pack_laser_rifle")["variants"],
            Json::array({
                Variant("Damage", "Pulse Damage", "6d cr ex"),
                Variant("Damage", "Hotshot",
                        "8d-1 (2) burn. Each shot counts as 2 shots for purposes of draining the "
                        "cell."),
                Variant("Damage", "Pulse Hotshot",
                        "8d-1 cr ex. Each shot counts as 2 shots for purposes of draining the "
                        "cell."),
                Variant("Range", "Diffuse Range", "34560/103680"),
            }));
  const Json plasma = GoldenJson("disposable_plasma_gun")["variants"];
  // Fatal, because indexing a constant array past its end is not checked by the library.
  ASSERT_EQ(plasma.size(), 7u);
  EXPECT_EQ(plasma[3], Variant("Acc", "Blaster/Shotgun Acc", "2"));
  EXPECT_EQ(plasma[4], Variant("Range", "Blaster/Shotgun Range", "408/1225"));
  EXPECT_EQ(plasma[5], Variant("RoF", "Blaster/Shotgun RoF", "3 x 3"));
  EXPECT_EQ(plasma[6], Variant("Rcl", "Blaster/Shotgun Rcl", "1"));
  EXPECT_EQ(GoldenJson("freeze_ray")["variants"][0],
            Variant("Damage", "Binding",
                    "HP 8, DR 2, additional layers increase DR and HP by the same amount and "
                    "increase ST by 3"));
}

TEST(StatblockJson, NotesAreTheLinesAfterTheSeparator) {
  // The list is flat: a feature of a note keeps its leading "- " and follows that note as an entry
  // of its own. Nesting is done in the Markdown export alone.
  const Json notes = GoldenJson("disintegrator_rifle")["notes"];
  EXPECT_EQ(notes, Json::array({"Internal B Cell (ZQ19)", "HUD Link (TL9) (ZQ149)",
                                "- Cable connection", "Multispectral Laser Sight (TL9) (ZQ149)",
                                "Recognition Grip (TL9) (ZQ150)", "- Requires palm print",
                                "Diagnostic Computer (TL9) (ZQ151)", "Iron Sights"}));
}

TEST(StatblockJson, StoppedRunCarriesTheErrorAndTheLinesSoFar) {
  const Json focus = GoldenJson("bad_focus_text");
  EXPECT_EQ(focus["error"], "'1.5' is not a valid integer value");
  // The header, ten main lines and the Hotshot variant, the same lines that
  // StoppedRunAsHeadingTableAndError shows as a heading and eleven rows.
  EXPECT_EQ(focus["lines"].size(), 12u);
  EXPECT_EQ(focus["lines"].back(), "Malf 17");
  EXPECT_EQ(focus["stats"]["Malf"], "17");
  EXPECT_FALSE(focus["stats"].contains("Cost"));
  EXPECT_TRUE(focus["notes"].empty());

  // A design left at its defaults stops right after the header, so there is one line and no stat,
  // yet the export is still complete JSON with its error set.
  const DesignInputs start;
  const Json fresh = ParsedJson(RunDesign(start), start);
  EXPECT_EQ(fresh["lines"], Json::array({start.NameEdit + " (TL10)"}));
  EXPECT_EQ(fresh["error"], "'' is not a valid floating point value");
  EXPECT_TRUE(fresh["stats"].empty());
}

TEST(StatblockJson, HeaderPartsAreTheEditsAsTyped) {
  DesignInputs in = GoldenInputs("laser_pistol");
  // These names and TLs hold pieces of the header's own pattern. The last pair makes the line "Ray
  // (TL (TL) (TL)", where splitting at the first " (TL" gives the name "Ray" and splitting at the
  // last gives "Ray (TL (TL)". Both are wrong, so the parts cannot be recovered by searching the
  // text.
  const std::pair<const char*, const char*> cases[] = {
      {"", "10"}, {"Odd (TL9) name", "ten"}, {" Zap ", ""}, {"Ray (TL", ") (TL"}};
  for (const auto& [name, tl] : cases) {
    in.NameEdit = name;
    in.TLEdit = tl;
    const Statblock statblock = RunDesign(in);
    EXPECT_EQ(statblock.lines.Name(), name) << name << " TL " << tl;
    EXPECT_EQ(statblock.lines.TL(), tl) << name << " TL " << tl;
  }
  // With no header line at all, both parts are empty.
  EXPECT_EQ(StatblockLines().Name(), "");
  EXPECT_EQ(StatblockLines().TL(), "");
}

TEST(StatblockJson, StrengthLineWithoutConfigurationIsAnEmptyStat) {
  DesignInputs in = GoldenInputs("laser_pistol");
  in.ConfigurationBox = -1;
  const Statblock statblock = RunDesign(in);
  const Json json = ParsedJson(statblock, in);
  // The separator line is a single blank, so searching for an empty line cannot stop there by
  // mistake.
  const auto st = std::find(statblock.lines.begin(), statblock.lines.end(), "");
  ASSERT_NE(st, statblock.lines.end());
  EXPECT_EQ(statblock.lines.Parts(static_cast<std::size_t>(st - statblock.lines.begin())).stat,
            Stat::ST);
  // The member is present with an empty value, which tells a strength line without text from a run
  // that never wrote one.
  EXPECT_EQ(json["stats"]["ST"], "");
}

TEST(StatblockJson, TextThatIsNotUtf8IsReplacedNotThrown) {
  DesignInputs in = GoldenInputs("laser_pistol");
  in.NameEdit = "Zap\xff";
  const Json json = ParsedJson(RunDesign(in), in);
  // The byte FF occurs in no UTF-8 text. It is replaced by U+FFFD, whose UTF-8 form is the three
  // bytes EF BF BD, both here and in the copy among the inputs.
  EXPECT_EQ(json["name"], "Zap\xEF\xBF\xBD");
  EXPECT_EQ(json["inputs"]["NameEdit"], "Zap\xEF\xBF\xBD");
}

TEST(StatblockMarkdown, StoppedRunAsHeadingTableAndError) {
  const DesignInputs inputs = GoldenInputs("bad_focus_text");
  EXPECT_EQ(ExportStatblock(RunDesign(inputs), inputs, StatblockFormat::Markdown),
            "# Zap Pistol (TL10)\n"
            "\n"
            "| Stat | Value |\n"
            "|---|---|\n"
            "| Damage | 3d (2) burn |\n"
            "| - Hotshot | 4d (2) burn. Each shot counts as 2 shots for purposes of draining the "
            "cell. |\n"
            "| Acc | 5 |\n"
            "| Range | 360/1080 |\n"
            "| Weight | 1.8/C |\n"
            "| RoF | 1 |\n"
            "| Shots | 66(3) |\n"
            "| ST | 4 |\n"
            "| Bulk | -2 |\n"
            "| Rcl | 1 |\n"
            "| Malf | 17 |\n"
            "\n"
            "**Error:** '1.5' is not a valid integer value\n");
}

TEST(StatblockMarkdown, NotesAsAListWithTheirFeaturesNested) {
  const std::string markdown = StatblockMarkdown(RunDesign(GoldenInputs("disintegrator_rifle")));
  // The empty line after the table is needed, since Markdown would otherwise take the first note
  // for another row. The two blanks before "- Cable connection" make it a child of the note above
  // it.
  EXPECT_NE(markdown.find("| DR | 4 |\n"
                          "\n"
                          "- Internal B Cell (ZQ19)\n"
                          "- HUD Link (TL9) (ZQ149)\n"
                          "  - Cable connection\n"),
            std::string::npos)
      << markdown;
  EXPECT_TRUE(markdown.ends_with("- Iron Sights\n")) << markdown;
}

TEST(StatblockMarkdown, TypedTextCannotBreakTheMarkup) {
  DesignInputs in = GoldenInputs("laser_pistol");
  in.NameEdit = "*Zap*|\nGun_";
  in.GeneratorBox = 4;
  in.RoFEdit = "3|4";
  const std::string markdown = StatblockMarkdown(RunDesign(in));
  // The line break turns into one blank, because a heading ends with its line, and the characters
  // with a meaning in Markdown get a backslash.
  EXPECT_TRUE(markdown.starts_with("# \\*Zap\\*\\| Gun\\_ (TL10)\n\n")) << markdown;
  EXPECT_NE(markdown.find("| RoF | 3\\|4 |\n"), std::string::npos) << markdown;
}

// A small statblock of the chosen lines.
Statblock Made(std::string_view name,
               std::initializer_list<std::pair<Stat, std::string_view>> mains,
               std::initializer_list<std::string_view> notes = {},
               std::optional<std::string> error = std::nullopt) {
  Statblock statblock;
  statblock.lines.AppendHeader(name, "10");
  for (const auto& [stat, value] : mains) {
    // None stands for a Hotshot variant of Damage here, which lets one list give main lines and
    // variants in the order wanted.
    if (stat == Stat::None) {
      statblock.lines.AppendVariant(Stat::Damage, "- Hotshot: ", {value});
    } else {
      statblock.lines.AppendMain(stat, {value});
    }
  }
  // Without notes there is no separator line either.
  if (notes.size() > 0) statblock.lines.AppendSeparator();
  for (const std::string_view note : notes) statblock.lines.AppendNote(note);
  statblock.error = std::move(error);
  return statblock;
}

// A stat of two main lines is one member, where its first line stands,
// with its last line's value.
TEST(StatblockJson, ARepeatedStatKeepsItsFirstPlaceAndLastValue) {
  const Statblock statblock = Made("Zap", {{Stat::Acc, "3"},
                                           {Stat::Damage, "2d burn"},
                                           {Stat::Acc, "5"},
                                           {Stat::None, "4d burn"},
                                           {Stat::Damage, "3d burn"}});
  const std::string text = ExportStatblock(statblock, DesignInputs{}, StatblockFormat::Json);
  EXPECT_EQ(Json::parse(text)["stats"].dump(), R"({"Acc":"5","Damage":"3d burn"})");
  // Parsing alone would not show a member written twice, because the library merges repeated keys
  // into the first one's place with the last one's value, the very result expected above. Hence
  // the search of the raw text, which covers the whole export and so also needs "values" to have
  // no Acc here.
  EXPECT_EQ(text.find("\"Acc\": "), text.rfind("\"Acc\": ")) << text;
}

TEST(SideBySideMarkdown, PairsTheRowsByLabelAndMarksThoseThatDiffer) {
  // The hotshot variant is gone, the cost is new, the shots stopped the run.
  const Statblock pinned = Made("Zap",
                                {{Stat::Damage, "3d burn"},
                                 {Stat::None, "4d burn"},
                                 {Stat::Acc, "5"},
                                 {Stat::Weight, "1.8/C"},
                                 {Stat::Shots, "66(3)"}},
                                {"Iron Sights", "HUD Link", "- Cable connection"});
  const Statblock current =
      Made("Zap|Mk2", {{Stat::Damage, "4d burn"}, {Stat::Acc, "5"}, {Stat::Cost, "$250"}}, {},
           "'x' is not a valid integer value");
  // The heading names the current design. Rows found on one side stay near their neighbours:
  // Hotshot keeps its place between Damage and Acc, and after Acc, the last shared row, Cost from
  // the current side comes before Weight and Shots from the pinned one. An empty cell gets no bold
  // marks, and the notes section appears for the pinned side because the current one has no notes.
  EXPECT_EQ(SideBySideMarkdown(pinned, current),
            "# Zap\\|Mk2 (TL10)\n"
            "\n"
            "Beside the pinned Zap (TL10); the rows that differ are in bold.\n"
            "\n"
            "| Stat | Pinned | Current |\n"
            "|---|---|---|\n"
            "| **Damage** | **3d burn** | **4d burn** |\n"
            "| **- Hotshot** | **4d burn** |  |\n"
            "| Acc | 5 | 5 |\n"
            "| **Cost** |  | **$250** |\n"
            "| **Weight** | **1.8/C** |  |\n"
            "| **Shots** | **66(3)** |  |\n"
            "\n"
            "## Pinned notes\n"
            "\n"
            "- Iron Sights\n"
            "- HUD Link\n"
            "  - Cable connection\n"
            "\n"
            "**Error:** 'x' is not a valid integer value\n");
}

// A statblock beside itself: every row of its own table, none marked; beside
// a changed design: the rows of the lines that changed, and only those.
TEST(SideBySideMarkdown, MarksExactlyTheChangedLinesOfAGoldenDesign) {
  std::size_t markedDesigns = 0;
  for (const std::string& name : golden::Names()) {
    DesignInputs inputs = GoldenInputs(name);
    const Statblock pinned = RunDesign(inputs);
    const std::string same = SideBySideMarkdown(pinned, pinned);
    EXPECT_EQ(same.find("\n| **"), std::string::npos) << name;
    const std::string table = StatblockMarkdown(pinned);
    // This counts the bars, not the rows. A line of the plain table has 3 and a line of the
    // compared one 4, so equal numbers of lines mean same * 3 == rows * 4: twelve lines give 48 *
    // 3 and 36 * 4, both 144. It holds as long as no text brings a bar of its own.
    const std::size_t rows = static_cast<std::size_t>(std::count(table.begin(), table.end(), '|'));
    EXPECT_EQ(static_cast<std::size_t>(std::count(same.begin(), same.end(), '|')) * 3, rows * 4)
        << name;

    // The bipod is switched to change some lines of the table. The new name changes the header,
    // which is neither a main line nor a variant and must not add a marked row.
    inputs.BipodBox = !inputs.BipodBox;
    inputs.NameEdit += " Mk2";
    const Statblock current = RunDesign(inputs);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < current.lines.size(); ++i) {
      const LineKind kind = current.lines.Kind(i);
      if ((kind == LineKind::Main || kind == LineKind::Variant) &&
          (i >= pinned.lines.size() || pinned.lines[i] != current.lines[i])) {
        ++changed;
      }
    }
    // One line more or less shifts all those after it, so comparing by index would count lines as
    // changed that the table pairs by label.
    if (current.lines.size() != pinned.lines.size()) continue;  // rows paired otherwise
    const std::string compared = SideBySideMarkdown(pinned, current);
    std::size_t bold = 0;
    // A marked row starts with a bold label, so this finds each such row once, whichever of its
    // cells are bold.
    for (std::size_t at = compared.find("\n| **"); at != std::string::npos;
         at = compared.find("\n| **", at + 1)) {
      ++bold;
    }
    EXPECT_EQ(bold, changed) << name << "\n" << compared;
    if (bold > 0) ++markedDesigns;
  }
  // Keeps the test from passing on nothing: if switching the bipod changed no table, or most
  // designs were skipped above, the comparisons of bold and changed would say little.
  EXPECT_GT(markedDesigns, 10u);
}

TEST(DesignFileForSave, NamesTheWeaponInOneCommentLine) {
  DesignInputs in = GoldenInputs("laser_pistol");
  in.NameEdit = "Zap # Gun";
  const std::string saved = WriteDesignFileWithHeader(in);
  EXPECT_EQ(saved, "# Zap # Gun\n" + WriteDesignFile(in));
  const DesignFile read = ReadDesignFile(saved);
  ASSERT_FALSE(read.error) << read.error->message;
  // Reading skips the comment line, even with a second "#" inside it, so the header has no effect
  // on the design read back.
  EXPECT_EQ(WriteDesignFile(read.inputs), WriteDesignFile(in));

  in.NameEdit = "Zap\nGun\r";
  const std::string broken = WriteDesignFileWithHeader(in);
  // The line feed and the carriage return each become one blank, which is why a blank stands
  // before the line's end. Left in, the line feed would put "Gun" on a line of its own, outside
  // the comment.
  EXPECT_TRUE(broken.starts_with("# Zap Gun \nNameEdit=Zap Gun \n")) << broken;
}

}  // namespace
}  // namespace ferrovane
