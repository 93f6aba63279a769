#pragma once

// The state of one design run, shared by its steps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "design/choice_items.h"
#include "design/design_inputs.h"
#include "design/numeric.h"
#include "design/statblock.h"

namespace ferrovane {

struct RunContext {
  // Room for the longest statblocks, so that appending never moves the
  // lines already written.
  static constexpr std::size_t kLinesReserved = 128;
  static constexpr std::size_t kCharactersReserved = 8192;

  RunContext(const DesignInputs& inputs, char decimalSeparator, Statblock& statblock)
      : in(inputs), separator(decimalSeparator), out(statblock) {
    out.lines.Reserve(kLinesReserved, kCharactersReserved);
    tlIsNumber_ = TryParseInt(in.TLEdit, tl_);
  }

  const DesignInputs& in;
  const char separator;
  Statblock& out;

  // Run values read across steps; every one starts the run at 0.
  double DamageDice = 0;
  double DfValue = 0;
  double BaseWeight = 0;
  double EmptyWeight = 0;
  std::int32_t CellCount = 0;
  double LoadedWeight = 0;
  std::int32_t MalfValue = 0;

  // Values a step computes in its first half and uses in its second.
  double AccessoryWeight = 0;
  std::int32_t HalfDamageRange = 0;
  std::int32_t MaxRange = 0;
  std::int32_t AccValue = 0;

  int Beam() const { return in.BeamTypeBox; }
  bool BeamIs(std::initializer_list<int> beams) const {
    for (int b : beams) {
      if (in.BeamTypeBox == b) return true;
    }
    return false;
  }

  // The raising and defaulting parses of the edits. A raising parse notes
  // the text it reads while it reads it, so that a stop there can name the
  // edit (ReadingControl).
  std::int32_t Int(std::string_view text) const {
    reading_ = text.data();
    const std::int32_t value = ParseInt(text);
    reading_ = nullptr;
    return value;
  }
  std::int32_t IntOr(std::string_view text, std::int32_t fallback) const {
    return ParseIntOr(text, fallback);
  }
  double Real(std::string_view text) const {
    reading_ = text.data();
    const double value = ParseReal(text, separator);
    reading_ = nullptr;
    return value;
  }
  double RealOr(std::string_view text, double fallback) const {
    return ParseRealOr(text, fallback, separator);
  }

  // The tech level edit, read once a run: raising, and defaulting.
  std::int32_t TL() const { return tlIsNumber_ ? tl_ : Int(in.TLEdit); }
  std::int32_t TLOr(std::int32_t fallback) const { return tlIsNumber_ ? tl_ : fallback; }

  // Appends one line of its kind (see StatblockLines). Every piece is
  // computed before the line is written, so a piece that fails stops the run
  // with no part of its line appended; where more than one piece of a line
  // can fail, the step computes them in order first.
  void AppendHeader() { out.lines.AppendHeader(in.NameEdit, in.TLEdit); }
  template <typename... Pieces>
  void AppendMain(Stat stat, const Pieces&... value) {
    out.lines.AppendMain(stat, value...);
  }
  void AppendEmpty(Stat stat) { out.lines.AppendEmpty(stat); }
  template <std::size_t N, typename... Pieces>
  void AppendVariant(Stat parent, const char (&prefix)[N], const Pieces&... value) {
    out.lines.AppendVariant(parent, prefix, value...);
  }
  void AppendSeparator() { out.lines.AppendSeparator(); }
  template <typename... Pieces>
  void AppendNote(const Pieces&... line) {
    out.lines.AppendNote(line...);
  }

 public:
  // The text control a raising parse was reading when the run stopped, if
  // the text was one of the inputs'.
  std::optional<ControlId> ReadingControl() const {
    if (reading_ == nullptr) return std::nullopt;
    for (const ControlSpec& spec : kControls) {
      if (spec.kind == ControlKind::Text && (in.*spec.text).data() == reading_) return spec.id;
    }
    return std::nullopt;
  }

 private:
  // The text a raising parse is reading, while it reads.
  mutable const char* reading_ = nullptr;
  bool tlIsNumber_ = false;
  std::int32_t tl_ = 0;
};

}  // namespace ferrovane
