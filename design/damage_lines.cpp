// The Damage line and the lines of the weapon's other firing modes: binding,
// diffuse, blaster/shotgun, pulse, hotshots and the gravitic focus.

#include <cstdint>
#include <optional>
#include <string_view>

#include "design/design_steps.h"
#include "design/dice_to_text.h"

namespace ferrovane {

namespace {

constexpr char kCartridgeEnding[] =
    ". Each shot counts as 2 shots for purposes of draining the cartridge.";
constexpr char kCellEnding[] = ". Each shot counts as 2 shots for purposes of draining the cell.";
constexpr char kPlasmaCartridgeEnding[] =
    " burn sur. Each shot counts as 2 shots for purposes of draining the cartridge.";

constexpr Ext kHotshotFactor = 1.3L;
// The diffuse factor 1.5 times kHotshotFactor, used for the gravitic focus lines;
// AppendHotshotLines multiplies by the two in turn, so a change to either factor has to be made in
// both places.
constexpr Ext kDiffuseHotshotFactor = 1.95L;
constexpr Ext kBindingStFactor = 1.2L;

// Damage types by beam; the strength-of-effect beams build their own text.
constexpr std::string_view kDamageTypes[kBeamTypeCount] = {
    "(2) burn",
    "cr dkb",
    "(5) burn sur",
    "burn",
    "(3) burn",
    "(5) burn sur",
    "(inf) cr",
    "(3) cr ex rad sur",
    "(10) burn sur",
    "(2) burn ex sur",
    "burn",
    "(10) burn ex",
    "",
    "",
    "",
    "cor (1 yd)",
    "",
    "",
    "",
    "(inf) cor",
    "",
};

DiceValue Dice(Ext dice) {
  return DiceOf(Store(dice));
}

// Gates every pulse line, so PulseSuffix is reached only for these three beams and its default
// case stands for kGraser.
bool HasPulseSetting(const RunContext& run) {
  return run.in.PulseLaser && run.BeamIs({kLaser, kXRayLaser, kGraser});
}

std::string_view PulseSuffix(const RunContext& run) {
  switch (run.Beam()) {
    case kLaser:
      return " cr ex";
    case kXRayLaser:
      return "(3) cr ex";
    default:
      return "(5) cr ex";
  }
}

// Each upper bound belongs to the smaller class: 6.5 dice still give "(3) pi inc", 6.6 give "(3)
// pi+ inc", and anything above 9.75 gives "(3) pi++ inc".
std::string_view HighOutputPulseType(double dice) {
  if (dice <= 3) return "(3) pi- inc";
  if (dice <= 6.5) return "(3) pi inc";
  if (dice <= 9.75) return "(3) pi+ inc";
  return "(3) pi++ inc";
}

// A text with at most one figure in it: a whole number or dice between a
// head and a tail ("HT-" 3 "(2) aff", "cor rad + linked " 6d " cr dkb ...").
struct Phrase {
  // Tells WritePiece which of number and dice to write; the other keeps its default and is left
  // out. head and tail are only views, so the text behind them has to outlive the phrase, as
  // string literals do.
  enum class Figure : std::uint8_t { None, Number, Dice };
  std::string_view head;
  Figure figure = Figure::None;
  std::int64_t number = 0;
  DiceValue dice;
  std::string_view tail;
};

Phrase Plain(std::string_view text) {
  return {text, Phrase::Figure::None, 0, {}, ""};
}
Phrase WithNumber(std::string_view head, std::int64_t number, std::string_view tail) {
  return {head, Phrase::Figure::Number, number, {}, tail};
}
Phrase WithDice(std::string_view head, DiceValue dice, std::string_view tail) {
  return {head, Phrase::Figure::Dice, 0, dice, tail};
}

std::size_t PieceSize(const Phrase& phrase) {
  return phrase.head.size() + ferrovane::PieceSize(phrase.dice) + phrase.tail.size();
}
// Returns the new end, so the pieces chain. The calls are qualified because this overload hides
// the ones in ferrovane, and argument-dependent lookup would not find those for a string_view or
// an int64_t.
char* WritePiece(char* at, const Phrase& phrase) {
  at = ferrovane::WritePiece(at, phrase.head);
  if (phrase.figure == Phrase::Figure::Number) at = ferrovane::WritePiece(at, phrase.number);
  if (phrase.figure == Phrase::Figure::Dice) at = ferrovane::WritePiece(at, phrase.dice);
  return ferrovane::WritePiece(at, phrase.tail);
}

// The Damage line's value: its dice (none where an affliction takes their
// place), the text in their place and the damage type.
struct DamageTexts {
  std::optional<DiceValue> value;
  Phrase dice;
  Phrase type;
  std::optional<std::int64_t> affliction;  // its level, where one takes the dice's place
};

// An affliction in the place of the dice.
void ShowAffliction(DamageTexts& texts, std::string_view head, std::int64_t level,
                    std::string_view tail) {
  // Empties the dice so that a result carries either damage or an affliction, not both;
  // AppendDamageLines passes the two optionals on as they stand. For kElectrolaser with d = 3 the
  // text becomes "HT-3(2) aff + linked 1d-3 burn" and the level 3.
  texts.value.reset();
  texts.affliction = level;
  texts.dice = WithNumber(head, level, tail);
}

DamageTexts BuildDamageTexts(const RunContext& run) {
  const Ext d = run.DamageDice;
  DamageTexts texts{DiceOf(run.DamageDice), {}, {}, {}};
  // Halves only this line's dice; run.DamageDice stays whole for the later lines and for
  // HighOutputPulseType. With d = 6 the line shows the dice of 3, while a kHighOutputPulseLaser
  // still takes its type from 6, "(3) pi inc". This has to come before WithDice, which copies the
  // value.
  if (run.in.Ultraviolet && run.BeamIs({kLaser, kHighOutputPulseLaser})) texts.value = Dice(d / 2);
  texts.dice = WithDice("", *texts.value, "");
  const int beam = run.Beam();
  // A beam index outside the table leaves the type empty instead of reading past the array.
  if (beam >= 0 && beam < kBeamTypeCount) texts.type = Plain(kDamageTypes[beam]);
  // The cases are the beams whose entry in kDamageTypes is empty, since their text depends on d; a
  // new beam with an empty entry needs a case here.
  switch (beam) {
    case kFreezeRay:
      texts.type = WithNumber("fat freezing + linked ST ", Round(d * 3), " Binding");
      break;
    case kHighOutputPulseLaser:
      texts.type = Plain(HighOutputPulseType(run.DamageDice));
      break;
    case kElectrolaser:
      ShowAffliction(texts, "HT-", Round(d), "(2) aff + linked 1d-3 burn");
      break;
    case kSonicStunner:
      ShowAffliction(texts, "HT-", Round(d), "(5) aff");
      break;
    case kNeuralDisruptor:
      ShowAffliction(texts, "HT-", Round(d), " aff (1 yd; contact agent)");
      break;
    case kMindDisruptor:
      ShowAffliction(texts, "Will-", Round(d), "(inf) aff");
      break;
    case kSingularityBeam:
      texts.type = WithDice("cor rad + linked ", Dice(d * 2), " cr dkb nw (reversed knockback)");
      break;
    default:
      break;
  }
  return texts;
}

void AppendModeLines(RunContext& run) {
  const Ext d = run.DamageDice;
  if (run.Beam() == kFreezeRay) {
    // With d = 5 this gives HP 15, DR 5 and 6 ST for additional layers; each is rounded from d
    // itself, not from another rounded figure.
    const std::int64_t hp = Round(d * 3);
    const std::int64_t dr = Round(d);
    const std::int64_t st = Round(d * kBindingStFactor);
    run.AppendVariant(
        Stat::Damage, "- Binding: ", "HP ", hp, ", DR ", dr,
        ", additional layers increase DR and HP by the same amount and increase ST by ", st);
  }
  if (run.Beam() == kPlasmaGun && run.in.DiffuseBox) {
    run.AppendVariant(Stat::Damage, "- Diffuse Damage: ", Dice(d * 1.5L), " burn sur");
  }
  if (run.Beam() == kPlasmaGun && run.in.PlasmaBlaster) {
    run.AppendVariant(Stat::Damage, "- Blaster/Shotgun Damage: ", Dice(Div(d, run.DfValue)),
                      " burn sur");
  }
  if (HasPulseSetting(run)) {
    run.AppendVariant(Stat::Damage, "- Pulse Damage: ", DiceOf(run.DamageDice), PulseSuffix(run));
  }
}

void AppendHotshotLines(RunContext& run, const Phrase& type) {
  const Ext d = run.DamageDice;
  if (run.in.GatlingBox) return;
  if (run.Beam() == kPlasmaGun) {
    run.AppendVariant(Stat::Damage, "- Hotshot: ", Dice(kHotshotFactor * d), " ", type,
                      kCartridgeEnding);
    // The mode's factor and the hotshot's both apply: with d = 4 the plain hotshot has 5.2 dice
    // and the diffuse one 4 * 1.5 * 1.3 = 7.8.
    if (run.in.DiffuseBox) {
      run.AppendVariant(Stat::Damage, "- Diffuse Hotshot: ", Dice((d * 1.5L) * kHotshotFactor),
                        kPlasmaCartridgeEnding);
    }
    if (run.in.PlasmaBlaster) {
      run.AppendVariant(Stat::Damage,
                        "- Blaster/Shotgun Hotshot: ", Dice(Div(d, run.DfValue) * kHotshotFactor),
                        kPlasmaCartridgeEnding);
    }
    return;
  }
  // These beams get no hotshot line. HasFocusLines names the same ones except kSingularityBeam,
  // which therefore still gets its focus damage line.
  if (run.BeamIs({kFreezeRay, kElectrolaser, kSonicStunner, kNeuralDisruptor, kMindDisruptor,
                  kSingularityBeam})) {
    return;
  }
  run.AppendVariant(Stat::Damage, "- Hotshot: ", Dice(kHotshotFactor * d), " ", type, kCellEnding);
  if (HasPulseSetting(run)) {
    run.AppendVariant(Stat::Damage, "- Pulse Hotshot: ", Dice(kHotshotFactor * d), PulseSuffix(run),
                      kCellEnding);
  }
}

bool HasFocusLines(const RunContext& run) {
  return !run.BeamIs({kFreezeRay, kElectrolaser, kSonicStunner, kNeuralDisruptor, kMindDisruptor});
}

void AppendFocusLines(RunContext& run, const Phrase& type, std::int32_t focusLevel) {
  const Ext d = run.DamageDice;
  // Each level doubles the divisor: with d = 8 and level 2 it is 4, so the damage line shows the
  // dice of 2 and the hotshot those of 1.3 * 8 / 4 = 2.6.
  const Ext divisor = static_cast<Ext>(Round(PowerOfTwo(focusLevel)));
  run.AppendVariant(Stat::Damage, "- Gravitic Focus Damage: ", Dice(Div(d, divisor)), " ", type);
  if (run.Beam() == kPlasmaGun && run.in.DiffuseBox) {
    run.AppendVariant(Stat::Damage,
                      "- Diffuse Gravitic Focus Damage: ", Dice(Div(d * 1.5L, divisor)),
                      " burn sur");
  }
  if (run.Beam() == kPlasmaGun && run.in.PlasmaBlaster) {
    run.AppendVariant(Stat::Damage, "- Blaster/Shotgun Gravitic Focus Damage: ",
                      Dice(Div(Div(d, run.DfValue), divisor)), " burn sur");
  }
  if (HasPulseSetting(run)) {
    run.AppendVariant(Stat::Damage, "- Pulse Gravitic Focus Damage: ", Dice(Div(d, divisor)),
                      PulseSuffix(run));
  }
  if (run.in.GatlingBox || run.Beam() == kSingularityBeam) return;
  const DiceValue hotshot = Dice(Div(kHotshotFactor * d, divisor));
  if (run.Beam() == kPlasmaGun) {
    run.AppendVariant(Stat::Damage, "- Gravitic Focus Hotshot: ", hotshot, " ", type,
                      kCartridgeEnding);
    if (run.in.DiffuseBox) {
      run.AppendVariant(Stat::Damage, "- Diffuse Gravitic Focus Hotshot: ",
                        Dice(Div(kDiffuseHotshotFactor * d, divisor)), kPlasmaCartridgeEnding);
    }
    if (run.in.PlasmaBlaster) {
      run.AppendVariant(Stat::Damage, "- Blaster/Shotgun Gravitic Focus Hotshot: ",
                        Dice(Div(Div(kHotshotFactor, run.DfValue) * d, divisor)),
                        kPlasmaCartridgeEnding);
    }
    return;
  }
  run.AppendVariant(Stat::Damage, "- Gravitic Focus Hotshot: ", hotshot, " ", type, kCellEnding);
  if (HasPulseSetting(run)) {
    run.AppendVariant(Stat::Damage, "- Pulse Gravitic Focus Hotshot: ", hotshot, PulseSuffix(run),
                      kCellEnding);
  }
}

}  // namespace

// Needs run.DamageDice worked out beforehand. The type phrase built for the main line is handed on
// to the hotshot and focus lines, which repeat it, and the dice or affliction level also go to
// run.out.values, so those figures agree with the main line.
void AppendDamageLines(RunContext& run) {
  const DamageTexts texts = BuildDamageTexts(run);
  run.AppendMain(Stat::Damage, texts.dice, " ", texts.type);
  run.out.values.damage = texts.value;
  run.out.values.affliction = texts.affliction;
  AppendModeLines(run);
  AppendHotshotLines(run, texts.type);
  // The fallback of 0 means no focus, and a negative level is treated the same way.
  const std::int32_t focusLevel = run.IntOr(run.in.GraviticFocusEdit, 0);
  if (focusLevel > 0 && HasFocusLines(run)) AppendFocusLines(run, texts.type, focusLevel);
}

}  // namespace ferrovane
