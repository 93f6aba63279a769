#pragma once

// The design file: UTF-8 text, one control a line as Name=value. Empty lines
// and lines starting with '#' are ignored; fields not named keep their start
// values. A leading byte-order mark is skipped.
//
// This is the one reader of design files: the window, the CLI and every other
// program load a file through LoadDesignFile or LoadDesignStream, or read text
// already in memory through ReadDesignFile, and get the same verdict on it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "design/design_inputs.h"

namespace ferrovane {

// The largest design file read: a form's worth of text many times over.
inline constexpr std::size_t kMaxDesignFileSize = std::size_t{16} << 20;

// The design files' suffix: a folder's designs are its files named
// "*.design", the file type's pattern, matched in any case as a desktop
// matches it ("Laser.DESIGN" too).
inline constexpr std::string_view kDesignFileSuffix = ".design";
bool IsDesignFileName(std::string_view name);

// The most characters a text control holds (counted in UTF-16 code units,
// as the window's edits count them).
inline constexpr std::size_t kMaxTextLength = 32767;

// Why a design file was not read. A file that cannot be read gives the
// reason alone ("No such file or directory", "not a regular file", "larger
// than the 16 MiB a design file may be"); a file that holds something else
// than a design gives "design file line N: ..." and the line's number.
struct LoadError {
  std::string message;
  std::optional<std::size_t> line;

  friend bool operator==(const LoadError&, const LoadError&) = default;
};

// The controls a file names, in the order of its lines (each at most once).
class NamedControls {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ControlId;
    using difference_type = std::ptrdiff_t;
    using pointer = const ControlId*;
    using reference = ControlId;

    explicit Iterator(const std::uint8_t* at) : at_(at) {}
    ControlId operator*() const { return static_cast<ControlId>(*at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const std::uint8_t* at_;
  };

  void Add(ControlId id) { ids_[count_++] = static_cast<std::uint8_t>(id); }
  // Adds `count` controls in table order from `first` on.
  void AddRun(ControlId first, std::size_t count) {
    std::copy_n(kEveryId.begin() + static_cast<std::ptrdiff_t>(first), count,
                ids_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ += count;
  }
  void Clear() { count_ = 0; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Iterator begin() const { return Iterator(ids_.data()); }
  Iterator end() const { return Iterator(ids_.data() + count_); }

 private:
  static_assert(kControlCount <= 256, "a control's index fits a byte");
  // Every control's index in table order, a run of which is copied at once.
  static constexpr std::array<std::uint8_t, kControlCount> kEveryId = [] {
    std::array<std::uint8_t, kControlCount> ids{};
    for (std::size_t i = 0; i < kControlCount; ++i) ids[i] = static_cast<std::uint8_t>(i);
    return ids;
  }();
  std::array<std::uint8_t, kControlCount> ids_{};
  std::size_t count_ = 0;
};

// A design file read: the start values with the file's fields applied, and
// which controls it names in which order (the Open command sets them in that
// order, as a user would). When `error` is set, the file was not read and
// `inputs` and `named` are the start values and nothing.
struct DesignFile {
  DesignInputs inputs;
  NamedControls named;
  std::optional<LoadError> error;
};

// Reads a design file's text. Text that is not UTF-8, or holds a NUL byte, is
// refused at its first such line; so is a text value longer than
// kMaxTextLength. A carriage return inside a text value reads as a blank, so
// that a text never holds a line break.
DesignFile ReadDesignFile(std::string_view content);

// Reads the design file at `path`: regular files only (a directory, a FIFO or
// a device is refused without waiting on it), at most kMaxDesignFileSize.
DesignFile LoadDesignFile(const std::string& path);

// Reads a design file from an open descriptor (standard input) to its end,
// at most kMaxDesignFileSize.
DesignFile LoadDesignStream(int fd);

// The same three into a DesignFile already made, to the same result, in the
// room its texts already have: a program that reads many files one after
// the other into one DesignFile makes that room once, not for every file.
void ReadDesignFile(std::string_view content, DesignFile& file);
void LoadDesignFile(const std::string& path, DesignFile& file);
void LoadDesignStream(int fd, DesignFile& file);

// One control set to one value, as a sweep varies it.
struct FieldValue {
  const ControlSpec* spec = nullptr;
  std::string text;  // text fields
  bool flag = false;
  int choice = -1;
};

// Sets the field's control in `inputs` to the field's value.
void ApplyField(const FieldValue& field, DesignInputs& inputs);

// Every field in the order of the controls table, as a design file. A line
// break in a text is written as a blank, so that the file reads back as the
// same controls.
std::string WriteDesignFile(const DesignInputs& inputs);

// The design file as the window saves it: a comment line "# " + the weapon's
// name (its line breaks written as blanks, so that the comment stays one
// line), then WriteDesignFile.
std::string WriteDesignFileWithHeader(const DesignInputs& inputs);

}  // namespace ferrovane
