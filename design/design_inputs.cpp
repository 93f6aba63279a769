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

// Each slot holds an index of kControls, or kEmpty.
constexpr std::uint8_t kEmpty = 0xFF;
static_assert(kControlCount < kEmpty);
using NameTable = std::array<std::uint8_t, kSlots>;

constexpr NameTable MakeNameTable() {
  NameTable table{};
  table.fill(kEmpty);
  for (std::size_t i = 0; i < kControlCount; ++i) {
    std::size_t slot = NameHash(kControls[i].name());
    while (table[slot] != kEmpty) slot = (slot + 1) % kSlots;
    table[slot] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr NameTable kByName = MakeNameTable();

}  // namespace

const ControlSpec* FindControl(std::string_view name) {
  for (std::size_t slot = NameHash(name); kByName[slot] != kEmpty; slot = (slot + 1) % kSlots) {
    const ControlSpec& spec = kControls[kByName[slot]];
    if (spec.name() == name) return &spec;
  }
  return nullptr;
}

void CopyValue(const ControlSpec& spec, const DesignInputs& from, DesignInputs& to) {
  VisitMember(spec, [&](auto member) { to.*member = from.*member; });
}

bool SameValue(const ControlSpec& spec, const DesignInputs& a, const DesignInputs& b) {
  return VisitMember(spec, [&](auto member) { return a.*member == b.*member; });
}

std::string ValueText(const ControlSpec& spec, const DesignInputs& inputs) {
  return VisitField(spec, inputs,
                    Overloaded{[](const std::string& text) { return text; },
                               [](bool flag) { return std::string(flag ? "1" : "0"); },
                               [](int choice) { return std::to_string(choice); }});
}

}  // namespace ferrovane
