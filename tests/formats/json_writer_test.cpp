// The JSON writer against nlohmann::json: the statblock object written
// straight out is, byte for byte, the dump of the object built as a tree, in
// every layout the exports use, and the library parses it back to that tree.

#include "formats/json_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <ios>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"
#include "formats/statblock_formats.h"
#include "tests/formats/golden_files.h"
#include "tests/formats/statblock_json_tree.h"

namespace ferrovane {
namespace {

using Json = nlohmann::ordered_json;
using testing::StatblockJson;

std::string Dump(const Json& json, int indent) {
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// The dump as an element of an array dumped with an indent of 2.
std::string AsElement(const Json& json) {
  std::string out = "  ";
  for (const char c : Dump(json, 2)) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

std::string Written(const Statblock& statblock, const DesignInputs& inputs,
                    JsonWriter::Layout layout, int depth) {
  std::string out;
  {
    JsonWriter json(out, layout, depth);
    WriteStatblockJson(json, statblock, inputs);
  }
  return out;
}

// The writer's three layouts against the tree's dumps; "" when all agree.
std::string Disagreement(const Statblock& statblock, const DesignInputs& inputs) {
  const Json tree = StatblockJson(statblock, inputs);
  const std::string indented = Written(statblock, inputs, JsonWriter::Layout::Indented, 0);
  if (indented != Dump(tree, 2)) return "indented:\n" + indented + "\nwant:\n" + Dump(tree, 2);
  const std::string compact = Written(statblock, inputs, JsonWriter::Layout::Compact, 0);
  if (compact != Dump(tree, -1)) return "compact:\n" + compact + "\nwant:\n" + Dump(tree, -1);
  const std::string element = Written(statblock, inputs, JsonWriter::Layout::Indented, 1);
  if (element != AsElement(tree).substr(2)) {
    return "element:\n" + element + "\nwant:\n" + AsElement(tree).substr(2);
  }
  return "";
}

std::string Disagreement(const DesignInputs& inputs) {
  return Disagreement(RunDesign(inputs), inputs);
}

TEST(JsonWriter, EveryGoldenStatblockAsTheTreeDumpsIt) {
  for (const std::string& name : golden::Names()) {
    const DesignFile file = ReadDesignFile(
        golden::ReadText(std::filesystem::path(FERROVANE_GOLDEN_DIR) / (name + ".design")));
    ASSERT_FALSE(file.error) << name;
    EXPECT_EQ(Disagreement(file.inputs), "") << name;
  }
}

// Random designs, their texts drawn from values that run and from texts
// that need escaping or are not UTF-8 at all.
TEST(JsonWriter, RandomDesignsAndHostileTextsAsTheTreeDumpsThem) {
  const std::vector<std::string> texts = {"",
                                          "4",
                                          "1.5",
                                          "q",
                                          "10",
                                          "7",
                                          "12",
                                          "0.25",
                                          "1e3",
                                          "3",
                                          "Zap \"Gun\" \\ /",
                                          std::string("a\0b", 3),
                                          "\x01\x1f\x7f\b\f\n\r\t",
                                          "Caf\xE9",
                                          "\xC3\xA9\xF0\x9F\x94\xA5",
                                          "\xE2\x82",
                                          "\xED\xA0\x80 x",
                                          "</script>"};
  std::mt19937_64 random(20261225);
  for (int round = 0; round < 1500; ++round) {
    DesignInputs inputs;
    for (const ControlSpec& spec : kControls) {
      VisitField(spec, inputs,
                 Overloaded{[&](std::string& text) {
                              if (random() % 3 == 0) text = texts[random() % texts.size()];
                            },
                            [&](bool& flag) { flag = random() % 2 == 0; },
                            [&](int& choice) {
                              choice = static_cast<int>(random() % (spec.items.size() + 1)) - 1;
                            }});
    }
    const std::string disagreement = Disagreement(inputs);
    ASSERT_EQ(disagreement, "") << "round " << round << "\n" << WriteDesignFile(inputs);
  }
}

// Lines whose parts are written again (stats, variants, notes) with bytes
// that need an escape, past ASCII or not UTF-8, before and after the 64th.
TEST(JsonWriter, LinesWrittenAgainAsTheTreeDumpsThem) {
  const std::string_view texts[] = {"plain", "a \"q\"",     "back\\slash", "tab\t",
                                    "\x01",  "Caf\xC3\xA9", "Caf\xE9",     "0123456789abcdef\"z"};
  Statblock statblock;
  statblock.lines.AppendHeader("Zap \"Gun\"", "10");
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < std::size(texts); ++k) {
      const std::string_view text = texts[(k + round) % std::size(texts)];
      statblock.lines.AppendMain(k % 2 == 0 ? Stat::Acc : Stat::Cost, {text});
      statblock.lines.AppendVariant(Stat::Damage,
                                    k % 3 == 0 ? "- Hot \"shot\": " : "- Hot: ", {text});
      statblock.lines.AppendNote(text);
    }
  }
  ASSERT_GT(statblock.lines.size(), 64u);
  EXPECT_EQ(Disagreement(statblock, DesignInputs{}), "");
}

// The export parses back, with the library, to the tree it is the dump of.
TEST(JsonWriter, TheExportParsesBackToTheTree) {
  DesignInputs inputs;
  inputs.NameEdit = "Ray \"\\\x01\"";
  inputs.DamEdit = "4";
  inputs.BeamTypeBox = 0;
  const Statblock statblock = RunDesign(inputs);
  EXPECT_EQ(Json::parse(ExportStatblock(statblock, inputs, StatblockFormat::Json)),
            StatblockJson(statblock, inputs));
}

// Texts read and copied sixteen bytes at a time: each byte that needs an
// escape, or is past ASCII, at every place of texts of every length up to
// two such chunks and a part; keys of every length as the library writes them.
TEST(JsonWriter, StringsEscapedWhereverTheByteStands) {
  const std::string specials[] = {"\"",   "\\",       "\n",   "\x01", "\x1f", std::string(1, '\0'),
                                  "\x7f", "\xC3\xA9", "\xE9", " ",    "!",    "#",
                                  "[",    "]"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const std::string& special : specials) {
        const std::string text = std::string(at, 'a') + special + std::string(length - at, 'b');
        std::string out;
        JsonWriter(out, JsonWriter::Layout::Compact).String(text);
        ASSERT_EQ(out, Dump(Json(text), -1)) << length << " " << at;
      }
    }
  }
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string key = std::string(length - 1, 'k') + "z";
    std::string out;
    {
      JsonWriter json(out, JsonWriter::Layout::Indented);
      json.BeginObject();
      json.Key(key);
      json.Int(-7);
      json.Key(key + "f");
      json.Bool(false);
      json.Key(key + "t");
      json.Bool(true);
      json.EndObject();
    }
    const Json tree = {{key, -7}, {key + "f", false}, {key + "t", true}};
    ASSERT_EQ(out, Dump(tree, 2)) << length;
  }
}

// The dump with its lines inside the first container `depth` levels further
// in, as the writer starts them at that depth.
std::string AtDepth(const Json& json, int indent, int depth) {
  std::string out;
  for (const char c : Dump(json, indent)) {
    out += c;
    if (c == '\n') out += std::string(static_cast<std::size_t>(2 * depth), ' ');
  }
  return out;
}

template <std::size_t Length>
consteval JsonKey KeyOfLength() {
  std::array<char, Length + 1> text{};
  for (std::size_t i = 0; i < Length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return JsonKey(std::string_view(text.data(), Length));
}

// A known key and each kind of value, in an object and inside the objects
// and arrays of it, in both layouts, at the indents on either side of the
// deepest one whose blanks are written by one copy.
template <std::size_t Length>
void ExpectKnownKeyAsTheLibraryDumpsIt() {
  static constexpr JsonKey key = KeyOfLength<Length>();
  std::string name;
  for (std::size_t i = 0; i < Length; ++i) name += static_cast<char>('a' + i % 26);
  static constexpr JsonKey kInner("inner");
  static constexpr JsonKey kList("list");
  const Json tree = {{name, "text \"q\""},
                     {"inner", {{name, false}, {"list", true}}},
                     {"list", Json::array({Json{{name, -120}}, Json{{name, 2.5}}})}};
  for (const auto layout : {JsonWriter::Layout::Indented, JsonWriter::Layout::Compact}) {
    for (const int depth : {0, 1, 13, 14, 15, 16, 20}) {
      std::string out;
      {
        JsonWriter json(out, layout, depth);
        json.BeginObject();
        json.Member(key, std::string_view("text \"q\""));
        json.Key(kInner);
        json.BeginObject();
        json.Member(key, false);
        json.Member(kList, true);
        json.EndObject();
        json.Key(kList);
        json.BeginArray();
        json.BeginObject();
        json.Member(key, std::int64_t{-120});
        json.EndObject();
        json.BeginObject();
        json.Member(key, 2.5);
        json.EndObject();
        json.EndArray();
        json.EndObject();
      }
      const bool indented = layout == JsonWriter::Layout::Indented;
      ASSERT_EQ(out, indented ? AtDepth(tree, 2, depth) : Dump(tree, -1))
          << "key of " << Length << " at depth " << depth;
    }
  }
}

TEST(JsonWriter, KnownKeysOfEveryLengthAsTheLibraryDumpsThem) {
  [&]<std::size_t... L>(std::index_sequence<L...>) {
    (ExpectKnownKeyAsTheLibraryDumpsIt<L>(), ...);
  }
  (std::make_index_sequence<JsonKey::kMaxLength + 1>());
}

// Written into room kept for the next text: the text before is kept, the
// room grows as the text needs (past several steps of it) and is not cut.
TEST(JsonWriter, IntoRoomKeptForTheNextText) {
  static constexpr JsonKey kText("text");
  const std::string longText(20000, 'x');
  const Json tree = {{"text", longText}};
  std::string room = "ab";
  std::size_t end = 0;
  for (int round = 0; round < 3; ++round) {
    JsonWriter json(room, round == 0 ? 1 : end, JsonWriter::Layout::Indented, 1);
    json.BeginObject();
    json.Member(kText, std::string_view(longText));
    json.EndObject();
    end = json.TextEnd();
  }
  const std::string once = AtDepth(tree, 2, 1);
  EXPECT_EQ(room.substr(0, end), "a" + once + once + once);
  EXPECT_GT(room.size(), end);
}

TEST(JsonWriter, NumbersAndEmptyContainersAsTheLibraryDumpsThem) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            2.5,
                            1e20,
                            1e21,
                            1e-7,
                            123456789.125,
                            5e-324,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (const double value : doubles) {
    std::string out;
    JsonWriter(out, JsonWriter::Layout::Compact).Double(value);
    EXPECT_EQ(out, Json(value).dump()) << value;
  }
  // Every price and weight a statblock carries (cents and hundredths of a
  // pound) is written as the library writes it.
  for (int hundredths = 0; hundredths < 200000; ++hundredths) {
    const double value = hundredths / 100.0;
    std::string out;
    JsonWriter(out, JsonWriter::Layout::Compact).Double(value);
    ASSERT_EQ(out, Json(value).dump()) << value;
  }
  // Doubles of every magnitude, drawn from their bits. The writer takes the
  // standard library's shortest digits, the library its own, which are now
  // and then a digit longer ("-6.550898450674611e-60" for the writer's
  // "-6.55089845067461e-60") or end in another last digit of seventeen:
  // where the two differ, the writer's is never the longer and both read
  // back as the same double.
  std::mt19937_64 bits(2027);
  for (int drawn = 0; drawn < 200000; ++drawn) {
    const double value = std::bit_cast<double>(bits());
    if (!std::isfinite(value)) continue;
    std::string out;
    JsonWriter(out, JsonWriter::Layout::Compact).Double(value);
    const std::string dump = Json(value).dump();
    if (out == dump) continue;
    EXPECT_LE(out.size(), dump.size()) << dump;
    EXPECT_EQ(Json::parse(out).get<double>(), value) << out;
    EXPECT_EQ(Json::parse(dump).get<double>(), value) << dump;
  }
  // Every number of one or two digits, from a table, and those past them.
  std::vector<std::int64_t> ints = {std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max(), 1000, -1000, 2668890};
  for (std::int64_t value = -120; value <= 120; ++value) ints.push_back(value);
  static constexpr JsonKey kKey("k");
  for (const std::int64_t value : ints) {
    std::string out;
    JsonWriter(out, JsonWriter::Layout::Compact).Int(value);
    EXPECT_EQ(out, Json(value).dump()) << value;
    std::string member;
    {
      JsonWriter json(member, JsonWriter::Layout::Compact);
      json.BeginObject();
      json.Member(kKey, value);
      json.EndObject();
    }
    EXPECT_EQ(member, Json::object({{"k", value}}).dump()) << value;
  }
  for (const auto layout : {JsonWriter::Layout::Indented, JsonWriter::Layout::Compact}) {
    std::string out = "before ";
    {
      JsonWriter json(out, layout);
      json.BeginObject();
      json.Key("a");
      json.BeginArray();
      json.EndArray();
      json.Key("b");
      json.BeginObject();
      json.EndObject();
      json.Key("c");
      json.BeginArray();
      json.Bool(true);
      json.Null();
      json.EndArray();
      json.EndObject();
    }
    const Json tree = {{"a", Json::array()}, {"b", Json::object()}, {"c", {true, nullptr}}};
    EXPECT_EQ(out, "before " + Dump(tree, layout == JsonWriter::Layout::Indented ? 2 : -1));
  }
}

}  // namespace
}  // namespace ferrovane
