/*
 * Checks the parsing of constraints such as "Damage>=6d" and the search that picks the best
 * variants meeting them. The search is compared with a slow reference that runs every variant in
 * turn, filters, sorts and cuts the list. Both work on one shared variant space and must agree on
 * the variants and on their order, whatever the number of threads. Parsed constraints feed the
 * search queries, so a parsing failure would break the search tests too.
 */
#include "batch/design_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ferrovane::batch {
namespace {

// One text that must parse, with the three parts expected from it. Dice are expected as their
// DiceSortValue, so that 3d+2 and 6d can be compared as plain numbers.
struct GoodConstraint {
  std::string_view text;
  Stat stat;
  Comparison comparison;
  double value;
};

TEST(ParseConstraint, ReadsAStatAComparisonAndItsValue) {
  const GoodConstraint cases[] = {
      {"Damage>=6d", Stat::Damage, Comparison::AtLeast, DiceSortValue({6, 0})},
      {"Damage<3d+2", Stat::Damage, Comparison::Less, DiceSortValue({3, 2})},
      {"Damage=2d-1", Stat::Damage, Comparison::Equal, DiceSortValue({2, -1})},
      {"Range>=1000", Stat::Range, Comparison::AtLeast, 1000},
      {"Shots>50", Stat::Shots, Comparison::Greater, 50},
      {"Weight<=8.5", Stat::Weight, Comparison::AtMost, 8.5},
      {"Cost<=20000", Stat::Cost, Comparison::AtMost, 20000},
      {"LC>=3", Stat::LC, Comparison::AtLeast, 3},
      {"Bulk>=-4", Stat::Bulk, Comparison::AtLeast, -4},
  };
  for (const GoodConstraint& c : cases) {
    std::string problem;
    const std::optional<Constraint> parsed = ParseConstraint(c.text, problem);
    // The optional is dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(parsed) << c.text << ": " << problem;
    EXPECT_EQ(parsed->stat, c.stat) << c.text;
    EXPECT_EQ(parsed->comparison, c.comparison) << c.text;
    EXPECT_EQ(parsed->value, c.value) << c.text;
  }
}

TEST(ParseConstraint, SaysWhatIsWrong) {
  // Each second text is only the beginning of the expected message, so the wording after it may
  // change without breaking the test.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Speed>=3", "no stat is named 'Speed'"},
      {"PRAV ST>=3", "no stat is named 'PRAV ST'"},
      {"Damage", "expected STAT<=VALUE"},
      {">=3", "expected STAT<=VALUE"},
      {"Damage>=", "the value is missing"},
      {"Damage=>6d", "expected one comparison"},
      {"Damage>=6", "'6' is not dice (as 6d, 6d+1 or 6d-2)"},
      {"Damage>=6d+x", "'6d+x' is not dice"},
      {"Damage>=-1d", "'-1d' is not dice"},
      {"Weight<=6d", "'6d' is not a number: only Damage compares dice"},
      {"Cost<=$20000", "'$20000' is not a number"},
      {"Shots>= 50", "' 50' is not a number"},
  };
  for (const auto& [text, expected] : cases) {
    std::string problem;
    EXPECT_FALSE(ParseConstraint(text, problem)) << text;
    EXPECT_TRUE(problem.starts_with(expected)) << text << ": " << problem;
  }
}

// Builds the value of a list control: the text stays empty, the flag false, and only the item
// index counts.
FieldValue Choice(ControlId id, int choice) {
  return {&Spec(id), {}, false, choice};
}

std::vector<FieldValue> Choices(ControlId id) {
  std::vector<FieldValue> values;
  // One value for each item of the control, in item order, so an item added to the control joins
  // the search by itself.
  for (std::size_t i = 0; i < Spec(id).items.size(); ++i) {
    values.push_back(Choice(id, static_cast<int>(i)));
  }
  return values;
}

// Every beam (the affliction beams write no damage dice), every
// configuration and generator, six damages.
const VariantSpace& Space() {
  // Built on first use and then shared by the tests, which only read it. Being static, it outlives
  // each reference handed out.
  static const VariantSpace space = [] {
    std::vector<FieldValue> damages;
    for (const char* damage : {"1", "2", "3.5", "4", "6", "9"}) {
      damages.push_back({&Spec(ControlId::DamEdit), damage, false, -1});
    }
    DesignInputs base;
    base.FocalArrayBox = 3;
    return VariantSpace(base,
                        {{&Spec(ControlId::BeamTypeBox), Choices(ControlId::BeamTypeBox)},
                         {&Spec(ControlId::ConfigurationBox), Choices(ControlId::ConfigurationBox)},
                         {&Spec(ControlId::DamEdit), damages},
                         {&Spec(ControlId::GeneratorBox), Choices(ControlId::GeneratorBox)}});
  }();
  return space;
}

// The search done the plain way: every variant run one after another, those
// that complete and meet every constraint sorted by the objective.
std::vector<std::size_t> PlainSearch(const VariantSpace& space, const SearchQuery& query) {
  // A variant that passed the filter. The score is empty when the query has no objective or when
  // the design has no value for that stat.
  struct Row {
    std::size_t variant;
    std::optional<double> score;
  };
  std::vector<Row> rows;
  for (std::size_t v = 0; v < space.size(); ++v) {
    const Statblock statblock = RunDesign(space.Inputs(v));
    // A run that stopped on an error may lack values, so it is dropped before the constraints look
    // at them.
    if (!statblock.Completed()) continue;
    bool meets = true;
    for (const Constraint& c : query.constraints) meets = meets && Holds(c, statblock.values);
    if (!meets) continue;
    std::optional<double> score;
    if (query.objective) score = SortValue(statblock.values, query.objective->stat);
    // Negating turns "largest first" into the ascending order sorted below: 10 and 4 become -10
    // and -4, so 10 comes first. A score exists only if there is an objective, which makes the
    // dereference valid.
    if (score && query.objective->maximize) score = -*score;
    rows.push_back({v, score});
  }
  // Rows are added by rising variant number and the sort is stable, so equal scores keep the lower
  // number first. Without an objective all rows compare equal and stay in variant order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Rows with a score come before rows without one, for maximizing as well as minimizing.
    if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
    return a.score && *a.score < *b.score;
  });
  std::vector<std::size_t> variants;
  // With fewer matches than the query asks for, all of them are returned.
  for (std::size_t i = 0; i < std::min(rows.size(), query.top); ++i) {
    variants.push_back(rows[i].variant);
  }
  return variants;
}

// For texts known to parse: the result is dereferenced without a check.
Constraint Parsed(std::string_view text) {
  std::string problem;
  return *ParseConstraint(text, problem);
}

struct QueryCase {
  const char* name;
  SearchQuery query;
};

TEST(SearchVariants, FindsWhatThePlainSearchFinds) {
  // The cases cover ties, a maximized stat that some beams lack, a query without an objective, a
  // limit above the number of matches and constraints that nothing meets.
  const QueryCase cases[] = {
      {"lightest with damage and shots",
       {{Parsed("Damage>=4d"), Parsed("Shots>=20")}, Objective{Stat::Weight}, 5}},
      {"most damage, afflictions last", {{}, Objective{Stat::Damage, true}, 6000}},
      {"cheapest far reaching", {{Parsed("Range>=300")}, Objective{Stat::Cost}, 7}},
      {"first in order without objective", {{Parsed("LC<=2")}, std::nullopt, 12}},
      {"fewer than top", {{Parsed("Damage>=9d"), Parsed("Weight<2")}, Objective{Stat::RoF}, 50}},
      {"none", {{Parsed("Weight<0")}, Objective{Stat::Weight}, 5}},
  };
  for (const QueryCase& c : cases) {
    // The slow reference runs once for each query and serves both thread counts.
    const std::vector<std::size_t> expected = PlainSearch(Space(), c.query);
    for (const unsigned jobs : {1u, 6u}) {
      const SearchResult result = SearchVariants(Space(), c.query, {.jobs = jobs});
      EXPECT_TRUE(result.complete) << c.name;
      std::vector<std::size_t> found;
      for (const FoundDesign& design : result.best) {
        found.push_back(design.variant);
        EXPECT_EQ(design.inputs, Space().Inputs(design.variant)) << c.name;
        // Running the returned inputs again must give the same lines, which shows that the
        // statblock belongs to this variant and was not mixed up with another one's.
        EXPECT_EQ(design.statblock.lines, RunDesign(design.inputs).lines) << c.name;
      }
      EXPECT_EQ(found, expected) << c.name << " on " << jobs << " threads";
    }
  }
}

TEST(SearchVariants, ACancelledSearchSaysSo) {
  std::stop_source stop;
  // The stop is requested before the search begins, so the outcome does not depend on timing. Only
  // the flag is checked, not what the search may have found.
  stop.request_stop();
  const SearchResult result = SearchVariants(Space(), {{}, Objective{Stat::Weight}, 3},
                                             {.jobs = 4, .stop = stop.get_token()});
  EXPECT_FALSE(result.complete);
}

}  // namespace
}  // namespace ferrovane::batch
