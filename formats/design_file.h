#pragma once

// The design file: UTF-8 text, one control a line as Name=value. Empty lines
// and lines starting with '#' are ignored; fields not named keep their start
// values. A leading byte-order mark is skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_inputs.h"

namespace ferrovane {

// One assignment of the file, in file order.
struct FieldValue {
  const ControlSpec* spec = nullptr;
  std::string text;  // text fields: verbatim
  bool flag = false;
  int choice = -1;
};

struct DesignFile {
  std::vector<FieldValue> fields;
  // "design file line N: ..." when the file cannot be read.
  std::optional<std::string> error;
};

DesignFile ReadDesignFile(std::string_view content);

// Sets the field's control in `inputs` to the field's value.
void ApplyField(const FieldValue& field, DesignInputs& inputs);

// The inputs with the file's fields applied over the start values.
DesignInputs ApplyFields(const std::vector<FieldValue>& fields, DesignInputs inputs = {});

// Every field in the order of the controls table, as a design file.
std::string WriteDesignFile(const DesignInputs& inputs);

// The design file as the window saves it: a comment line "# " + the weapon's
// name (its line breaks written as blanks, so that the comment stays one
// line), then WriteDesignFile.
std::string WriteDesignFileWithHeader(const DesignInputs& inputs);

}  // namespace ferrovane
