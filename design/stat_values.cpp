/*
 * Reduces a recorded stat to one double, so that different designs can be ordered by it. SortValue
 * picks the field; whole numbers pass through AsNumber and damage through DiceSortValue, while an
 * empty optional stays empty instead of turning into 0.
 */
#include <optional>

#include "design/statblock.h"

namespace ferrovane {

namespace {

template <typename T>
std::optional<double> AsNumber(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

}  // namespace

// With adds from -5 to +2, a tenth of them shifts the count by -0.5 to +0.2, so neighbouring
// counts don't overlap: 2d-1 gives 1.9, above 1d+2 at 1.2.
double DiceSortValue(DiceValue dice) {
  return static_cast<double>(dice.count) + dice.adds / 10.0;
}

std::optional<double> SortValue(const StatValues& values, Stat stat) {
  switch (stat) {
    case Stat::Damage:
      if (!values.damage) return std::nullopt;
      return DiceSortValue(*values.damage);
    case Stat::Acc:
      return AsNumber(values.acc);
    case Stat::Range:
      if (!values.range) return std::nullopt;
      return static_cast<double>(values.range->half);
    case Stat::Weight:
      return values.weight;
    case Stat::RoF:
      return values.rof;
    case Stat::Shots:
      return AsNumber(values.shots);
    case Stat::ST:
      return AsNumber(values.st);
    case Stat::Bulk:
      return AsNumber(values.bulk);
    case Stat::Rcl:
      return AsNumber(values.rcl);
    case Stat::Malf:
      return AsNumber(values.malf);
    case Stat::Cost:
      return AsNumber(values.cost);
    case Stat::LC:
      return AsNumber(values.lc);
    case Stat::HP:
      return AsNumber(values.hp);
    case Stat::HT:
      return AsNumber(values.ht);
    case Stat::DR:
      return AsNumber(values.dr);
    // StatValues holds no number for these two.
    case Stat::None:
    case Stat::PRAVST:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ferrovane
