#include "batch/design_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <stop_token>

#include "design/numeric.h"

namespace ferrovane::batch {

namespace {

struct ComparisonText {
  std::string_view text;
  Comparison comparison;
};

// Two-character operators first, so that "<=" is not read as "<".
constexpr std::array<ComparisonText, 5> kComparisons = {{{"<=", Comparison::AtMost},
                                                         {">=", Comparison::AtLeast},
                                                         {"<", Comparison::Less},
                                                         {">", Comparison::Greater},
                                                         {"=", Comparison::Equal}}};

constexpr std::array<Stat, 15> kSearchable = {Stat::Damage, Stat::Acc,   Stat::Range, Stat::Weight,
                                              Stat::RoF,    Stat::Shots, Stat::ST,    Stat::Bulk,
                                              Stat::Rcl,    Stat::Malf,  Stat::Cost,  Stat::LC,
                                              Stat::HP,     Stat::HT,    Stat::DR};

bool Compare(double value, Comparison comparison, double bound) {
  switch (comparison) {
    case Comparison::Less:
      return value < bound;
    case Comparison::AtMost:
      return value <= bound;
    case Comparison::Equal:
      return value == bound;
    case Comparison::AtLeast:
      return value >= bound;
    case Comparison::Greater:
      return value > bound;
  }
  return false;
}

bool WholeNumber(std::string_view text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// Dice as the statblock writes them: a count, "d", then nothing or +N / -N.
std::optional<double> Dice(std::string_view text) {
  const std::size_t d = text.find('d');
  if (d == std::string_view::npos) return std::nullopt;
  DiceValue dice;
  if (!WholeNumber(text.substr(0, d), dice.count) || dice.count < 0) return std::nullopt;
  const std::string_view adds = text.substr(d + 1);
  std::int64_t add = 0;
  if (!adds.empty() && (adds.front() != '+' && adds.front() != '-')) return std::nullopt;
  if (!adds.empty() && !WholeNumber(adds.front() == '+' ? adds.substr(1) : adds, add)) {
    return std::nullopt;
  }
  if (add < -9 || add > 9) return std::nullopt;
  dice.adds = static_cast<int>(add);
  return DiceSortValue(dice);
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  if (text.empty() || text.front() == ' ' || !TryParseReal(text, '.', value)) return std::nullopt;
  return value;
}

// Where a variant ranks: those with the objective's number before those
// without, then by it (negated to maximize), then in variant order.
struct Rank {
  std::optional<double> score;
  std::size_t variant = 0;
};

bool Better(const Rank& a, const Rank& b) {
  if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
  if (a.score && *a.score != *b.score) return *a.score < *b.score;
  return a.variant < b.variant;
}

struct Candidate {
  Rank rank;
  Statblock statblock;
};

bool BetterCandidate(const Candidate& a, const Candidate& b) {
  return Better(a.rank, b.rank);
}

// The worst of the variants kept once as many as wanted are kept: the
// workers hand on no statblock that ranks below it. It only gets better, so
// a worker that reads it late hands on a statblock too many, never too few.
// Each worker keeps its own copy, taken again only when the bar has moved
// (a counter read without the lock), so that the threads do not queue for
// the lock at every variant.
class Bar {
 public:
  struct Copy {
    std::uint64_t moves = 0;
    std::optional<Rank> worst;
  };

  bool Passes(const Rank& rank, Copy& copy) const {
    if (moves_.load(std::memory_order_acquire) != copy.moves) {
      std::lock_guard lock(mutex_);
      copy.moves = moves_.load(std::memory_order_relaxed);
      copy.worst = worst_;
    }
    return !copy.worst || Better(rank, *copy.worst);
  }
  void Raise(const Rank& worst) {
    std::lock_guard lock(mutex_);
    worst_ = worst;
    moves_.fetch_add(1, std::memory_order_release);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Rank> worst_;
  std::atomic<std::uint64_t> moves_ = 0;
};
// What a worker hands on: whether the variant meets the query, its score,
// and, when it does, its statblock.
struct Checked {
  bool meets = false;
  Candidate candidate;
};

bool Meets(const SearchQuery& query, const Statblock& statblock) {
  return statblock.Completed() &&
         std::all_of(query.constraints.begin(), query.constraints.end(),
                     [&](const Constraint& c) { return Holds(c, statblock.values); });
}

std::optional<double> Score(const SearchQuery& query, const StatValues& values) {
  if (!query.objective) return std::nullopt;
  const std::optional<double> value = SortValue(values, query.objective->stat);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return query.objective->maximize ? -*value : *value;
}

}  // namespace

bool Holds(const Constraint& constraint, const StatValues& values) {
  const std::optional<double> value = SortValue(values, constraint.stat);
  return value && Compare(*value, constraint.comparison, constraint.value);
}

std::optional<Stat> SearchableStat(std::string_view label) {
  for (Stat stat : kSearchable) {
    if (FormatOf(stat).label == label) return stat;
  }
  return std::nullopt;
}

std::optional<Constraint> ParseConstraint(std::string_view text, std::string& problem) {
  const std::size_t at = text.find_first_of("<=>");
  if (at == std::string_view::npos || at == 0) {
    problem = "expected STAT<=VALUE, STAT>=VALUE, STAT<VALUE, STAT>VALUE or STAT=VALUE";
    return std::nullopt;
  }
  Constraint constraint;
  const std::string_view label = text.substr(0, at);
  const std::optional<Stat> stat = SearchableStat(label);
  if (!stat) {
    problem = "no stat is named '" + std::string(label) +
              "' (Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC, HP, "
              "HT or DR)";
    return std::nullopt;
  }
  constraint.stat = *stat;
  std::string_view rest = text.substr(at);
  const auto op =
      std::find_if(kComparisons.begin(), kComparisons.end(),
                   [rest](const ComparisonText& c) { return rest.starts_with(c.text); });
  constraint.comparison = op->comparison;
  rest.remove_prefix(op->text.size());
  if (rest.empty()) {
    problem = "the value is missing";
    return std::nullopt;
  }
  if (rest.find_first_of("<=>") != std::string_view::npos) {
    problem = "expected one comparison, <, <=, =, >= or >";
    return std::nullopt;
  }
  const std::optional<double> value = *stat == Stat::Damage ? Dice(rest) : Number(rest);
  if (!value) {
    problem = "'" + std::string(rest) + "' is not " +
              (*stat == Stat::Damage ? "dice (as 6d, 6d+1 or 6d-2)" : "a number");
    if (*stat != Stat::Damage && Dice(rest)) problem += ": only Damage compares dice";
    return std::nullopt;
  }
  constraint.value = *value;
  return constraint;
}

SearchResult SearchVariants(const VariantSpace& space, const SearchQuery& query,
                            const BatchOptions& options) {
  SearchResult result;
  if (query.top == 0) return result;
  // Without an objective the first variants that meet the query are the
  // best: the search ends once it has enough.
  std::stop_source enough;
  std::stop_callback forward(options.stop, [&enough] { enough.request_stop(); });
  BatchOptions batch = options;
  batch.stop = enough.get_token();
  std::vector<Candidate> kept;  // a heap under BetterCandidate: the worst kept on top
  Bar bar;
  const auto makeWorker = [&space, &query, &bar] {
    return [&space, &query, &bar, inputs = space.Base(), copy = Bar::Copy{}](std::size_t variant,
                                                                             Checked& out) mutable {
      space.Apply(variant, inputs);
      const Statblock statblock = RunDesign(inputs, space.Run());
      out.meets = Meets(query, statblock);
      if (!out.meets) return;
      out.candidate.rank = {Score(query, statblock.values), variant};
      out.meets = bar.Passes(out.candidate.rank, copy);
      // A copy, sized to its lines: the run's own has room for the longest.
      if (out.meets) out.candidate.statblock = statblock;
    };
  };
  const bool ran = RunOrdered<Checked>(
      space.size(), makeWorker,
      [&](std::size_t, Checked& out) {
        if (!out.meets) return;
        if (kept.size() < query.top) {
          kept.push_back(std::move(out.candidate));
          std::push_heap(kept.begin(), kept.end(), BetterCandidate);
        } else if (BetterCandidate(out.candidate, kept.front())) {
          std::pop_heap(kept.begin(), kept.end(), BetterCandidate);
          kept.back() = std::move(out.candidate);
          std::push_heap(kept.begin(), kept.end(), BetterCandidate);
        }
        out.candidate.statblock = Statblock{};  // no statblock kept beyond its turn
        if (kept.size() == query.top) bar.Raise(kept.front().rank);
        if (!query.objective && kept.size() == query.top) enough.request_stop();
      },
      batch);
  result.complete =
      ran || (!query.objective && kept.size() == query.top && !options.stop.stop_requested());
  std::sort(kept.begin(), kept.end(), BetterCandidate);
  for (Candidate& candidate : kept) {
    const std::size_t variant = candidate.rank.variant;
    result.best.push_back({variant, space.Inputs(variant), std::move(candidate.statblock)});
  }
  return result;
}

}  // namespace ferrovane::batch
