#pragma once

// The commands of ferrovane-cli, each with its options already parsed. Each
// returns the exit code: 0 success, 1 a design run stopped on an error, 2 a
// usage or input problem. Output goes to std::cout, messages to std::cerr.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ferrovane::cli {

enum class OutputFormat { Text, Markdown, Json, Jsonl, Csv };

struct DesignOptions {
  std::vector<std::string> files;  // none or "-": standard input
  OutputFormat format = OutputFormat::Text;
};

struct RandomizeOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string> file;
  std::optional<std::size_t> count;
  // None: each weapon as a design file; otherwise its statblock.
  std::optional<OutputFormat> format;
};

inline constexpr std::size_t kDefaultMaxVariants = 1'000'000;

struct SweepOptions {
  std::string file;
  std::vector<std::string> axes;     // NAME=FROM..TO[:STEP] or NAME=LIST
  std::vector<std::string> columns;  // empty: the standard columns
  std::size_t max = kDefaultMaxVariants;
  OutputFormat format = OutputFormat::Text;
  unsigned jobs = 0;  // threads; 0 for every core
};

int Design(const DesignOptions& options);
int Fields();
int Randomize(const RandomizeOptions& options);
int Sweep(const SweepOptions& options);

}  // namespace ferrovane::cli
