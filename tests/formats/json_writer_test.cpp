// The JSON writer against nlohmann::json: the statblock object written
// straight out is, byte for byte, the dump of the object built as a tree, in
// every layout the exports use, and the library parses it back to that tree.

#include "formats/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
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
std::string Disagreement(const DesignInputs& inputs) {
  const Statblock statblock = RunDesign(inputs);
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
      json.PlainKey(key);
      json.Int(-7);
      json.PlainMember(key + "f", false);
      json.PlainMember(key + "t", true);
      json.PlainMember(key + "n", std::int64_t{-120});
      json.EndObject();
    }
    const Json tree = {{key, -7}, {key + "f", false}, {key + "t", true}, {key + "n", -120}};
    ASSERT_EQ(out, Dump(tree, 2)) << length;
  }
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
  const std::int64_t ints[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t value : ints) {
    std::string out;
    JsonWriter(out, JsonWriter::Layout::Compact).Int(value);
    EXPECT_EQ(out, Json(value).dump()) << value;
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
