#include "design/design_inputs.h"

#include <array>
#include <cstdint>

namespace ferrovane {

namespace {

// The controls by the hash of their names, open addressing with linear
// probing: a design file names every control, so a scan of the table for
// each would cost the square of its length.
constexpr std::size_t kSlots = 256;
static_assert(kSlots >= 2 * kControlCount, "the name table stays at most half full");

constexpr std::size_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash % kSlots;
}

using NameTable = std::array<const ControlSpec*, kSlots>;

constexpr NameTable MakeNameTable() {
  NameTable table{};
  for (const ControlSpec& spec : kControls) {
    std::size_t slot = NameHash(spec.name);
    while (table[slot] != nullptr) slot = (slot + 1) % kSlots;
    table[slot] = &spec;
  }
  return table;
}

constexpr NameTable kByName = MakeNameTable();

}  // namespace

const ControlSpec* FindControl(std::string_view name) {
  for (std::size_t slot = NameHash(name); kByName[slot] != nullptr; slot = (slot + 1) % kSlots) {
    if (kByName[slot]->name == name) return kByName[slot];
  }
  return nullptr;
}

}  // namespace ferrovane
