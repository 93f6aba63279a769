/*
 * Turns the drawing options of a command line into the settings the renderer is run with.
 * DeclareRenderOptions binds each option to a field of a RenderValues, which parsing has to fill
 * before RenderOptionsOf checks and copies it. RefuseRenderOptions tests the same fields for a
 * format that draws nothing. Problems leave as a thrown UsageError.
 */
#include "cli/render_options.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "print/card_sizes.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kPages[] = {"a4", "letter"};

}  // namespace

void DeclareRenderOptions(CommandOptions& app, RenderValues& values) {
  app.Value(values.output, "-o", "a file name");
  app.Value(values.page, "--page", "a4 or letter");
  app.Value(values.card, "--card", print::kCardSizeNames);
  app.Flag(values.qr, "--qr");
  app.Flag(values.noQr, "--no-qr");
}

RenderOptions RenderOptionsOf(const RenderValues& values) {
  RenderOptions options;
  if (values.output.Given()) options.output = values.output.text;
  if (values.page.Given()) {
    if (std::ranges::find(kPages, values.page.text) == std::end(kPages)) {
      throw UsageError{"--page needs a4 or letter"};
    }
    options.page = values.page.text;
  }
  if (values.card.Given()) {
    if (!print::FindCardSize(values.card.text)) {
      throw UsageError{"--card needs " + std::string(print::kCardSizeNames)};
    }
    options.card = values.card.text;
  }
  if (values.qr && values.noQr) throw UsageError{"--qr and --no-qr do not go together"};
  // With only --no-qr given, values.qr is false and so is the result; with neither option the
  // optional stays empty, which leaves the choice to the renderer.
  if (values.qr || values.noQr) options.qr = values.qr;
  return options;
}

void RefuseRenderOptions(const RenderValues& values, std::string_view problem) {
  if (values.output.Given() || values.page.Given() || values.card.Given() || values.qr ||
      values.noQr) {
    throw UsageError{std::string(problem)};
  }
}

}  // namespace ferrovane::cli
