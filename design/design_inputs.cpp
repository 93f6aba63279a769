#include "design/design_inputs.h"

namespace ferrovane {

const ControlSpec* FindControl(std::string_view name) {
  for (const ControlSpec& spec : kControls) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

void CopyValue(const ControlSpec& spec, const DesignInputs& from, DesignInputs& to) {
  VisitMember(spec, [&](auto member) { to.*member = from.*member; });
}

bool SameValue(const ControlSpec& spec, const DesignInputs& a, const DesignInputs& b) {
  return VisitMember(spec, [&](auto member) { return a.*member == b.*member; });
}

std::string ValueText(const ControlSpec& spec, const DesignInputs& inputs) {
  return VisitField(spec, inputs,
                    Overloaded{[](const std::string& text) { return text; },
                               [](bool flag) { return std::string(flag ? "1" : "0"); },
                               [](int choice) { return std::to_string(choice); }});
}

}  // namespace ferrovane
