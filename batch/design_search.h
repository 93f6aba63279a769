#pragma once

// A search for the designs that meet given figures: among the variants of a
// design, those whose run completes with every constraint holding
// ("Damage>=6d", "Weight<=8"), the best few by an objective (the lightest,
// the cheapest), ties and an absent objective in variant order.
//
//   SearchQuery query{.constraints = {...}, .objective = {{Stat::Weight}}, .top = 5};
//   SearchResult result = SearchVariants(space, query, options);
//
// Stats compare by the numbers the run recorded (SortValue): damage by its
// dice, range by its 1/2D, shots by their count, weight in pounds, cost in
// dollars. A stat the run wrote no number for meets no constraint, and a
// variant without the objective's number ranks after those with one. Memory
// is bounded by top, whatever the number of variants.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_engine.h"
#include "batch/variant_space.h"
#include "design/statblock.h"

namespace ferrovane::batch {

enum class Comparison : std::uint8_t { Less, AtMost, Equal, AtLeast, Greater };

struct Constraint {
  Stat stat = Stat::None;
  Comparison comparison = Comparison::AtLeast;
  double value = 0;  // in the stat's SortValue
};

bool Holds(const Constraint& constraint, const StatValues& values);

struct Objective {
  Stat stat = Stat::None;
  bool maximize = false;
};

struct SearchQuery {
  std::vector<Constraint> constraints;
  std::optional<Objective> objective;
  std::size_t top = 10;
};

struct FoundDesign {
  std::size_t variant = 0;
  DesignInputs inputs;
  Statblock statblock;
};

struct SearchResult {
  std::vector<FoundDesign> best;  // best first
  bool complete = true;           // false when the search was cancelled
};

SearchResult SearchVariants(const VariantSpace& space, const SearchQuery& query,
                            const BatchOptions& options = {});

// The stats a search compares: those with a number (Damage, Acc, Range,
// Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC, HP, HT, DR).
std::optional<Stat> SearchableStat(std::string_view label);

// A constraint as text: a stat, a comparison (<, <=, =, >=, >) and a value,
// dice for Damage (6d, 6d+1, 6d-2), a number for the others. nullopt with
// what is wrong in problem.
std::optional<Constraint> ParseConstraint(std::string_view text, std::string& problem);

}  // namespace ferrovane::batch
