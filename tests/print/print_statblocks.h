#pragma once

// Statblocks for the tests of the cards: every golden design's, and made
// ones that stretch a card: no name, a very long name, many and long
// notes, a run that stopped.

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "tests/formats/golden_files.h"

namespace ferrovane::testing {

struct NamedStatblock {
  std::string name;
  Statblock statblock;
};

// Test names and messages show the statblock by its name.
inline void PrintTo(const NamedStatblock& statblock, std::ostream* out) {
  *out << statblock.name;
}

inline DesignInputs GoldenInputs(const std::string& name) {
  return LoadDesignFile(std::filesystem::path(FERROVANE_GOLDEN_DIR) / (name + ".design")).inputs;
}

inline Statblock RunGolden(const std::string& name) {
  return RunDesign(GoldenInputs(name));
}

inline std::vector<NamedStatblock> GoldenStatblocks() {
  std::vector<NamedStatblock> out;
  for (const std::string& name : golden::Names()) out.push_back({name, RunGolden(name)});
  return out;
}

// The laser pistol's statblock under another name.
inline Statblock Named(const std::string& name) {
  DesignInputs inputs = GoldenInputs("laser_pistol");
  inputs.NameEdit = name;
  return RunDesign(inputs);
}

// A statblock of `count` notes, each `length` characters of words.
inline Statblock WithNotes(std::size_t count, std::size_t length) {
  Statblock statblock = Named("Noted");
  std::string note;
  while (note.size() < length) note += "word" + std::to_string(note.size() % 97) + ' ';
  note.resize(length);
  for (std::size_t i = 0; i < count; ++i) {
    statblock.lines.AppendNote(i % 3 == 2 ? "- " + note : note);
  }
  return statblock;
}

// The made statblocks that test a card's limits.
inline std::vector<NamedStatblock> StretchingStatblocks() {
  return {
      {"empty name", Named("")},
      {"name of 2000 letters", Named(std::string(2000, 'W'))},
      {"name of 2000 characters in words", Named([] {
         std::string name;
         while (name.size() < 2000) name += "Plasma† ";
         return name.substr(0, 2000);
       }())},
      {"200 notes", WithNotes(200, 60)},
      {"one note of 20000 characters", WithNotes(1, 20000)},
      {"stopped run", RunGolden("shots_no_dice")},
      {"no lines", Statblock{}},
  };
}

}  // namespace ferrovane::testing
