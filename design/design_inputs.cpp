#include "design/design_inputs.h"

namespace ferrovane {

const ControlSpec* FindControl(std::string_view name) {
  for (const ControlSpec& spec : kControls) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace ferrovane
