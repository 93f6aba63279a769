#pragma once

// The options of a drawing (design --format pdf|png, table --format pdf):
// the output file, the paper, the cards' size and their QR codes.

#include <string_view>

#include "cli/command.h"
#include "cli/pdf_sheet.h"

namespace ferrovane::cli {

struct RenderValues {
  ValueOption format, output, page, card;
  bool qr = false;
  bool noQr = false;
};

// -o, --page, --card, --qr and --no-qr.
void DeclareRenderOptions(CommandOptions& app, RenderValues& values);

// What the options ask the renderer for; a UsageError for a value it
// cannot take.
RenderOptions RenderOptionsOf(const RenderValues& values);

// A UsageError saying `problem` where any of the options is given, for a
// format that draws nothing.
void RefuseRenderOptions(const RenderValues& values, std::string_view problem);

}  // namespace ferrovane::cli
