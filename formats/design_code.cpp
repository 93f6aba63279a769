// Design codes, version 1. After "ferrovane:1." the base64url text (no
// padding, the unused bits of its last character zero) holds:
//
//   the length of the compressed records, a LEB128 number
//   the compressed records, a zlib stream
//   the CRC-32 of the two above, four bytes, most significant first
//
// The records, inflated, are the controls whose values differ from their
// start values, in table order, each its index in one byte and then:
// nothing for a flag (it is the other way from its start), the item's index
// plus one in one byte for a choice, and for a text its length in bytes as
// a LEB128 number and its UTF-8 bytes.

#include "formats/design_code.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "formats/utf8.h"

namespace ferrovane {

namespace {

// zlib, loaded the first time a code is read or written: linked, it would
// be loaded by every start of the CLI, whose text commands read no codes
// (a start of 0.65 ms took 0.04 ms more with it), and linked statically it
// would be a copy of the library in every program.
struct Zlib {
  decltype(&::deflateInit2_) deflateInit2_;
  decltype(&::deflateBound) deflateBound;
  decltype(&::deflate) deflate;
  decltype(&::deflateEnd) deflateEnd;
  decltype(&::inflateInit_) inflateInit_;
  decltype(&::inflate) inflate;
  decltype(&::inflateEnd) inflateEnd;
  decltype(&::crc32) crc32;
};

constexpr auto kZlibLibrary = "libz.so.1";

template <typename Function>
void Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) throw std::runtime_error(std::string(kZlibLibrary) + " has no " + name);
}

Zlib LoadZlib() {
  void* const library = dlopen(kZlibLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  Zlib zlib{};
  Bind(library, "deflateInit2_", zlib.deflateInit2_);
  Bind(library, "deflateBound", zlib.deflateBound);
  Bind(library, "deflate", zlib.deflate);
  Bind(library, "deflateEnd", zlib.deflateEnd);
  Bind(library, "inflateInit_", zlib.inflateInit_);
  Bind(library, "inflate", zlib.inflate);
  Bind(library, "inflateEnd", zlib.inflateEnd);
  Bind(library, "crc32", zlib.crc32);
  return zlib;
}

// The library, loaded once; std::runtime_error when it cannot be.
const Zlib& Z() {
  static const Zlib zlib = LoadZlib();
  return zlib;
}

constexpr std::string_view kVersion = "1";
constexpr char kVersionEnd = '.';
constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kChecksumSize = 4;
// A LEB128 number of more bytes holds more than any code could.
constexpr std::size_t kLongestNumber = 5;

constexpr auto kTruncated = "truncated: it ends before the design does";
constexpr auto kAltered = "altered: its checksum does not match";
constexpr auto kTooLarge = "too large: it inflates past the 16 MiB a design file may be";
static_assert(kMaxDesignFileSize == std::size_t{16} << 20, "kTooLarge names the limit");

// The value of each byte as a base64url digit, or -1.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kBase64Url.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Url[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

void AppendNumber(std::string& out, std::size_t number) {
  do {
    const auto low = static_cast<unsigned char>(number & 0x7F);
    number >>= 7;
    out += static_cast<char>(number != 0 ? low | 0x80 : low);
  } while (number != 0);
}

// Reads a LEB128 number at `at`, moving past it; nothing when the bytes end
// inside it or it is longer than any code's.
std::optional<std::size_t> ReadNumber(std::string_view bytes, std::size_t& at) {
  std::size_t number = 0;
  for (std::size_t i = 0; i < kLongestNumber && at < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    number |= static_cast<std::size_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return number;
  }
  return std::nullopt;
}

std::uint32_t Checksum(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      Z().crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void AppendChecksum(std::string& out, std::uint32_t checksum) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(checksum >> shift & 0xFF);
}

std::uint32_t ReadChecksum(std::string_view bytes) {
  std::uint32_t checksum = 0;
  for (const char c : bytes) checksum = checksum << 8 | static_cast<unsigned char>(c);
  return checksum;
}

std::string Base64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = bits << 8 | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kBase64Url[bits >> held & 0x3F];
    }
  }
  if (held > 0) out += kBase64Url[bits << (6 - held) & 0x3F];
  return out;
}

// The bytes of base64url text already known to hold only its digits, and
// whether the unused bits of its last digit are all zero, as a code's are.
struct Decoded {
  std::string bytes;
  bool cleanEnd = true;
};

Decoded FromBase64Url(std::string_view text) {
  Decoded decoded;
  decoded.bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    bits = bits << 6 | static_cast<std::uint32_t>(kDigitValues[static_cast<unsigned char>(c)]);
    held += 6;
    if (held >= 8) {
      held -= 8;
      decoded.bytes += static_cast<char>(bits >> held & 0xFF);
    }
  }
  decoded.cleanEnd = (bits & ((1U << held) - 1)) == 0;
  return decoded;
}

// The records compressed at zlib's best, with the smallest window and hash
// table it offers: records are short, and the default's half a megabyte of
// them, set up for every code, would cost twenty times the compressing.
std::string Compressed(std::string_view records) {
  constexpr int kWindowBits = 9;
  constexpr int kMemoryLevel = 1;
  z_stream stream{};
  // zlib fails to start only for want of memory.
  if (Z().deflateInit2_(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel,
                        Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                        static_cast<int>(sizeof stream)) != Z_OK) {
    throw std::bad_alloc();
  }
  std::string out(Z().deflateBound(&stream, static_cast<uLong>(records.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(records.data()));
  stream.avail_in = static_cast<uInt>(records.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  Z().deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  Z().deflateEnd(&stream);
  return out;
}

// The inflated records, or why they are not: more than kMaxDesignFileSize of
// them, or a stream that is not one whole zlib stream.
struct Inflated {
  std::string records;
  const char* problem = nullptr;
};

Inflated Inflate(std::string_view compressed) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  Inflated out;
  z_stream stream{};
  if (Z().inflateInit_(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) {
    throw std::bad_alloc();
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    if (out.records.size() > kMaxDesignFileSize) break;
    const std::size_t had = out.records.size();
    out.records.resize(had + kChunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.records.data() + had);
    stream.avail_out = static_cast<uInt>(kChunk);
    status = Z().inflate(&stream, Z_NO_FLUSH);
    out.records.resize(had + kChunk - stream.avail_out);
  }
  Z().inflateEnd(&stream);
  if (out.records.size() > kMaxDesignFileSize) return {{}, kTooLarge};
  if (status != Z_STREAM_END || stream.avail_in != 0) {
    return {{}, "damaged: its design does not inflate"};
  }
  return out;
}

void AppendRecord(std::string& out, const ControlSpec& spec, const DesignInputs& inputs) {
  const auto index = static_cast<char>(static_cast<std::size_t>(spec.id));
  switch (spec.kind) {
    case ControlKind::Flag:
      if (inputs.*spec.flag != spec.startChecked) out += index;
      return;
    case ControlKind::Choice:
      if (inputs.*spec.choice != spec.startIndex) {
        out += index;
        out += static_cast<char>(inputs.*spec.choice + 1);
      }
      return;
    case ControlKind::Text: {
      // As a design file writes it: a line break as a blank.
      std::string text = inputs.*spec.text;
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      if (text == spec.startText()) return;
      out += index;
      AppendNumber(out, text.size());
      out += text;
      return;
    }
  }
}

// Why a text read from the records is not one a design file could hold.
std::optional<std::string> TextProblem(const ControlSpec& spec, std::string_view text) {
  const std::string name(spec.name());
  if (FirstNonUtf8(text, false) != std::string_view::npos) return name + " is not UTF-8 text";
  if (text.find_first_of("\r\n") != std::string_view::npos) return name + " holds a line break";
  if (Utf16Length(text) > kMaxTextLength) {
    return name + " is longer than the " + std::to_string(kMaxTextLength) +
           " characters a text may hold";
  }
  if (text == spec.startText()) return name + " holds its start value";
  return std::nullopt;
}

// Reads the value of one control's record at `at` into `inputs`, moving past
// it; why it is not one, when it is not.
std::optional<std::string> ReadRecord(const ControlSpec& spec, std::string_view records,
                                      std::size_t& at, DesignInputs& inputs) {
  const std::string name(spec.name());
  switch (spec.kind) {
    case ControlKind::Flag:
      inputs.*spec.flag = !spec.startChecked;
      return std::nullopt;
    case ControlKind::Choice: {
      if (at == records.size()) return "it ends inside " + name;
      const int choice = static_cast<unsigned char>(records[at++]) - 1;
      if (choice >= static_cast<int>(spec.items.size())) {
        return "bad choice " + std::to_string(choice) + " for " + name;
      }
      if (choice == spec.startIndex) return name + " holds its start value";
      inputs.*spec.choice = choice;
      return std::nullopt;
    }
    case ControlKind::Text: {
      const std::optional<std::size_t> length = ReadNumber(records, at);
      if (!length || *length > records.size() - at) return "it ends inside " + name;
      const std::string_view text = records.substr(at, *length);
      at += *length;
      if (std::optional<std::string> problem = TextProblem(spec, text)) return problem;
      (inputs.*spec.text).assign(text);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Why the records are not a design, when they are not; the design read into
// `inputs` when they are.
std::optional<std::string> ReadRecords(std::string_view records, DesignInputs& inputs) {
  std::size_t next = 0;
  for (std::size_t at = 0; at < records.size();) {
    const auto index = static_cast<unsigned char>(records[at++]);
    if (index >= kControlCount) return "no control has the index " + std::to_string(index);
    if (index < next) return "its controls are out of order";
    if (std::optional<std::string> problem = ReadRecord(kControls[index], records, at, inputs)) {
      return problem;
    }
    next = index + std::size_t{1};
  }
  return std::nullopt;
}

// The compressed records of the code's base64url text, or why there are
// none: a code that is cut short, goes on past its end or has a character
// changed.
struct Unframed {
  std::string_view compressed;
  const char* problem = nullptr;
};

Unframed Unframe(const Decoded& decoded) {
  const std::string_view bytes = decoded.bytes;
  std::size_t at = 0;
  const std::optional<std::size_t> length = ReadNumber(bytes, at);
  if (!length || bytes.size() - at < kChecksumSize || bytes.size() - at - kChecksumSize < *length) {
    return {{}, kTruncated};
  }
  const std::size_t end = at + *length;
  if (bytes.size() - end > kChecksumSize) {
    return {{}, "altered: it goes on past the design's end"};
  }
  if (Checksum(bytes.substr(0, end)) != ReadChecksum(bytes.substr(end)) || !decoded.cleanEnd) {
    return {{}, kAltered};
  }
  return {bytes.substr(at, *length), nullptr};
}

DesignFile Refused(std::string reason) {
  DesignFile file;
  file.error = LoadError{std::move(reason), std::nullopt};
  return file;
}

// Why the text after the scheme is not a version this program reads and
// base64url text, when it is not; the base64url text when it is.
std::optional<std::string> ReadVersion(std::string_view code, std::string_view& text) {
  const std::string_view afterScheme = code.substr(kDesignCodeScheme.size());
  if (afterScheme.empty()) return "empty: nothing follows 'ferrovane:'";
  const std::size_t end = afterScheme.find(kVersionEnd);
  const std::string_view version = afterScheme.substr(0, end);
  if (end == std::string_view::npos || version.empty() ||
      !std::ranges::all_of(version, [](char c) { return c >= '0' && c <= '9'; })) {
    return "no version: expected 'ferrovane:" + std::string(kVersion) + ".' and the design";
  }
  if (version != kVersion) {
    return "unknown version " + std::string(version) + ": this Ferrovane reads version " +
           std::string(kVersion);
  }
  text = afterScheme.substr(end + 1);
  const std::size_t textAt = code.size() - text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kDigitValues[static_cast<unsigned char>(text[i])] < 0) {
      return "not base64url: character " + std::to_string(textAt + i + 1) + " is not a letter, " +
             "a digit, '-' or '_'";
    }
  }
  if (text.empty()) return "empty: no design follows the version";
  if (text.size() % 4 == 1) return kTruncated;
  return std::nullopt;
}

}  // namespace

std::string DesignCodeRecords(const DesignInputs& inputs) {
  std::string records;
  for (const ControlSpec& spec : kControls) AppendRecord(records, spec, inputs);
  return records;
}

std::string DesignCodeOfCompressed(std::string_view compressed) {
  std::string bytes;
  AppendNumber(bytes, compressed.size());
  bytes += compressed;
  AppendChecksum(bytes, Checksum(bytes));
  return std::string(kDesignCodeScheme) + std::string(kVersion) + kVersionEnd + Base64Url(bytes);
}

std::string DesignCodeOfRecords(std::string_view records) {
  return DesignCodeOfCompressed(Compressed(records));
}

std::string DesignCode(const DesignInputs& inputs) {
  return DesignCodeOfRecords(DesignCodeRecords(inputs));
}

DesignFile ReadDesignCode(std::string_view code) {
  if (!IsDesignCode(code)) return Refused("not a design code: it does not start with 'ferrovane:'");
  std::string_view text;
  if (std::optional<std::string> problem = ReadVersion(code, text)) return Refused(*problem);
  const Decoded decoded = FromBase64Url(text);
  const Unframed unframed = Unframe(decoded);
  if (unframed.problem != nullptr) return Refused(unframed.problem);
  const Inflated inflated = Inflate(unframed.compressed);
  if (inflated.problem != nullptr) return Refused(inflated.problem);
  DesignFile file;
  if (std::optional<std::string> problem = ReadRecords(inflated.records, file.inputs)) {
    return Refused("not a design: " + *problem);
  }
  file.named.AddRun(ControlId{}, kControlCount);
  return file;
}

}  // namespace ferrovane
