/*
 * Runs design files, design codes and plain inputs through the readers, writers and the design
 * run, and checks that the results agree with each other. Each check gives the first fault it
 * meets as text, or nothing. CheckDesignFile compares two reads of the content and a written copy
 * with it, while CheckDesignCode builds a code from the bytes and sends the design through both
 * the file form and the code form. Inputs that pass either path end in CheckRun, which runs the
 * design twice. A refusal by a reader is a valid outcome as long as its error is well formed and
 * no part of a design comes with it.
 */
#include "fuzz/run_checks.h"

#include <algorithm>

#include "design/numeric.h"
#include "design/run_design.h"
#include "formats/design_code.h"
#include "formats/design_file.h"

namespace ferrovane::fuzz {

namespace {

// Each tail starts with the quote that closes the user's text, as in 'abc' is not a valid integer
// value.
constexpr std::string_view kParseTails[] = {"' is not a valid integer value",
                                            "' is not a valid floating point value"};

bool IsParseMessage(std::string_view message) {
  for (std::string_view tail : kParseTails) {
    // The message must be longer than the tail, so that the opening quote is not the tail's own
    // closing one: the tail alone is refused, while an empty text in its two quotes passes.
    if (message.size() > tail.size() && message.front() == '\'' && message.ends_with(tail)) {
      return true;
    }
  }
  return false;
}

// The text with its bytes outside printable ASCII as \xNN.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    // As unsigned, a byte such as 0xE9 gives the digits e and 9; as a negative char it would index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    }
  }
  return out;
}

// The edit whose text, holding a NUL byte, gave the parse message cut at it.
const ControlSpec* CutAtNul(std::string_view message, const DesignInputs& inputs) {
  for (const ControlSpec& spec : kControls) {
    if (spec.kind != ControlKind::Text) continue;
    const std::string& text = inputs.*spec.text;
    if (text.find('\0') == std::string::npos) continue;
    for (std::string_view tail : kParseTails) {
      // The concatenation keeps the NUL because the text is a std::string. A text of 1, NUL, 2
      // makes a whole message whose part before the NUL is '1, and that is what the message is
      // compared with.
      const std::string whole = "'" + text + std::string(tail);
      if (message == std::string_view(whole).substr(0, whole.find('\0'))) return &spec;
    }
  }
  return nullptr;
}

// Takes a message that IsRunMessage refused and always gives a fault. A parse message cut at a NUL
// has lost its tail, so it arrives here too and is told apart by CutAtNul.
Fault ForeignMessageFault(std::string_view message, const DesignInputs& inputs) {
  if (const ControlSpec* edit = CutAtNul(message, inputs)) {
    return "the parse message of " + std::string(edit->name()) +
           " is cut at the NUL byte of its text: " + Printable(message);
  }
  return "a run stopped with a foreign message: " + Printable(message);
}

// The first control whose value differs between the two, if any.
const ControlSpec* FirstDifference(const DesignInputs& a, const DesignInputs& b) {
  for (const ControlSpec& spec : kControls) {
    if (!SameValue(spec, a, b)) return &spec;
  }
  return nullptr;
}

bool IsRunMessage(std::string_view message) {
  return message == kDivisionByZero || message == kInvalidOperation || message == kOverflow ||
         IsParseMessage(message);
}

// Compares control by control, so that the fault can name the one that changed.
Fault WrittenBackFault(const DesignInputs& inputs) {
  const std::string written = WriteDesignFile(inputs);
  const DesignFile reread = ReadDesignFile(written);
  if (reread.error) return "a written design file does not read back: " + reread.error->message;
  if (const ControlSpec* changed = FirstDifference(reread.inputs, inputs)) {
    // The value shown is the one that was written, not the one read back; only a text control has
    // one to show here.
    std::string value = changed->kind == ControlKind::Text ? inputs.*changed->text : "";
    return "a written design file reads back to another " + std::string(changed->name()) + ": " +
           Printable(value);
  }
  return std::nullopt;
}

// The file read into a DesignFile that held another file before, one that
// names every control (so that it is read in place), differs from its read
// into a new one.
Fault ReadAgainFault(std::string_view content, const DesignFile& file) {
  static const std::string kBefore = [] {
    DesignInputs before;
    before.NameEdit = "A weapon read before, its name longer than a short string";
    before.TLEdit = "12";
    before.HUDLinkBox = false;
    before.BeamTypeBox = 20;
    return WriteDesignFile(before);
  }();
  DesignFile reused = ReadDesignFile(kBefore);
  ReadDesignFile(content, reused);
  // With both ends given, std::equal also finds lists of different lengths unequal, so names left
  // over from the earlier file show up even when the new content is refused.
  if (reused.error != file.error || reused.inputs != file.inputs ||
      !std::equal(reused.named.begin(), reused.named.end(), file.named.begin(), file.named.end())) {
    return "a design file read into a DesignFile read into before reads otherwise";
  }
  return std::nullopt;
}

}  // namespace

Fault CheckRun(const DesignInputs& inputs) {
  const Statblock statblock = RunDesign(inputs);
  if (statblock.lines.empty()) return "a run without its header line";
  // A run that stops with one of its own messages is no fault and still goes on to the repeat
  // below.
  if (statblock.error && !IsRunMessage(*statblock.error)) {
    return ForeignMessageFault(*statblock.error, inputs);
  }
  const Statblock again = RunDesign(inputs);
  if (again.lines != statblock.lines || again.error != statblock.error) {
    return "two runs of the same inputs differ";
  }
  return std::nullopt;
}

Fault CheckDesignFile(std::string_view content) {
  const DesignFile file = ReadDesignFile(content);
  if (Fault fault = ReadAgainFault(content, file)) return fault;
  if (file.error) {
    const std::string expected = "design file line " + std::to_string(file.error->line.value_or(0));
    if (!file.error->message.starts_with(expected + ": ") || !file.named.empty()) {
      return "a malformed reading error: " + file.error->message;
    }
    return std::nullopt;
  }
  const DesignInputs& inputs = file.inputs;
  for (const ControlSpec& spec : kControls) {
    if (spec.kind == ControlKind::Text &&
        (inputs.*spec.text).find_first_of("\r\n") != std::string::npos) {
      return "a text read holds a line break: " + std::string(spec.name());
    }
  }
  if (Fault fault = WrittenBackFault(inputs)) return fault;
  return CheckRun(inputs);
}

namespace {

// The code the bytes stand for, by the layer the first byte picks.
std::string CodeOf(std::span<const std::uint8_t> bytes) {
  // Needs at least one byte, which CheckDesignCode ensures: with none, the size would wrap around.
  // A single byte leaves an empty rest.
  const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
  // A first byte of 7 gives 7 % 3 = 1, so the rest is taken as compressed records.
  switch (bytes[0] % 3) {
    case 0:
      return std::string(rest);
    case 1:
      return DesignCodeOfCompressed(rest);
    default:
      return DesignCodeOfRecords(rest);
  }
}

// Unlike a design file's error, a code's error must carry no line number. An accepted code must
// name every control, and its inputs must survive both the design file and a newly made code; only
// the inputs are compared, not the code's text.
Fault CodeReadFault(const DesignFile& read) {
  if (read.error) {
    if (read.error->line || read.error->message.empty()) {
      return "a malformed code error: " + read.error->message;
    }
    // Refused inputs must equal freshly made ones, so a reader that fills in fields before it
    // finds the error is caught.
    if (read.inputs != DesignInputs{} || !read.named.empty()) {
      return "a refused code gives part of a design: " + read.error->message;
    }
    return std::nullopt;
  }
  if (read.named.size() != kControlCount) return "a code read names not every control";
  const DesignFile file = ReadDesignFile(WriteDesignFile(read.inputs));
  if (file.error) return "the design file of a code does not read: " + file.error->message;
  if (file.inputs != read.inputs) return "a code reads otherwise than its design file";
  const DesignFile again = ReadDesignCode(DesignCode(read.inputs));
  if (again.error || again.inputs != read.inputs) return "a code read does not give its own code";
  return CheckRun(read.inputs);
}

}  // namespace

Fault CheckDesignCode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  return CodeReadFault(ReadDesignCode(CodeOf(bytes)));
}

}  // namespace ferrovane::fuzz
