#include "cli/cli_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <streambuf>

#include "formats/design_code.h"
#include "formats/file_names.h"

namespace ferrovane::cli {

namespace {

constexpr std::size_t kOutputBufferSize = std::size_t{1} << 16;

// A stream buffer writing to a descriptor; after the first failed write it
// keeps that errno and takes no more.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { Reset(); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }
  // A text that does not fit the buffer's room is written straight after
  // what the buffer holds, when it would fill the buffer on its own.
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    if (size <= epptr() - pptr() || size < static_cast<std::streamsize>(kOutputBufferSize)) {
      return std::streambuf::xsputn(text, size);
    }
    if (!Drain() || !WriteAll(text, static_cast<std::size_t>(size))) return 0;
    return size;
  }

 private:
  void Reset() { setp(buffer_.get(), buffer_.get() + kOutputBufferSize); }

  bool WriteAll(const char* next, std::size_t size) {
    const char* const end = next + size;
    while (error_ == 0 && next < end) {
      const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(end - next));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        error_ = errno;
      } else {
        next += written;
      }
    }
    return error_ == 0;
  }

  bool Drain() {
    WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    Reset();
    return error_ == 0;
  }

  // Left unfilled, so that a page of it is touched only once output reaches
  // it; and off the stack, where it would push every frame below it onto
  // pages of their own.
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kOutputBufferSize);
  int fd_;
  int error_ = 0;
};

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// The second byte of a UTF-8 C1 control, U+0080 to U+009F.
bool IsC1Tail(unsigned char c) {
  return c >= 0x80 && c <= 0x9f;
}

void AppendEscape(std::string& out, unsigned char c) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

bool FromStdin(std::optional<std::string_view> path) {
  return !path || *path == "-";
}

// A design code as a message names it: its first characters, enough to tell
// it from others, where it is longer.
std::string Shortened(std::string_view code) {
  constexpr std::size_t kShown = 24;
  return code.size() <= kShown ? std::string(code) : std::string(code.substr(0, kShown)) + "...";
}

// Whether the file was read; when it was not, says why on standard error.
bool WasRead(const DesignFile& file, std::optional<std::string_view> path,
             std::string_view prefix) {
  if (!file.error) return true;
  if (file.error->line) {
    ReportError(std::string(prefix) + file.error->message);
  } else {
    const std::string name = FromStdin(path)       ? "standard input"
                             : IsDesignCode(*path) ? "design code '" + Shortened(*path) + "'"
                                                   : "'" + DisplayFileName(*path) + "'";
    ReportError("ferrovane-cli: cannot read " + name + ": " + file.error->message);
  }
  return false;
}

}  // namespace

std::optional<DesignFile> LoadInput(std::optional<std::string_view> path, std::string_view prefix) {
  DesignFile file;
  if (!LoadInput(path, prefix, file)) return std::nullopt;
  return file;
}

bool LoadInput(std::optional<std::string_view> path, std::string_view prefix, DesignFile& file) {
  if (path && IsDesignCode(*path)) {
    file = ReadDesignCode(*path);
  } else if (FromStdin(path)) {
    LoadDesignStream(STDIN_FILENO, file);
  } else {
    LoadDesignFile(std::string(*path), file);
  }
  return WasRead(file, path, prefix);
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsControl(c)) {
      AppendEscape(out, c);
    } else if (c == 0xc2 && i + 1 < text.size() &&
               IsC1Tail(static_cast<unsigned char>(text[i + 1]))) {
      AppendEscape(out, c);
      AppendEscape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

void ReportError(std::string_view message) {
  std::cerr << EscapeControls(message) << '\n';
}

int RunWithOutput(int fd, const std::function<int()>& command) {
  DescriptorOutput output(fd);
  std::streambuf* const previous = std::cout.rdbuf(&output);
  // The first failed write ends the command at once: the stream throws.
  std::cout.clear();
  std::cout.exceptions(std::ios::badbit);
  int code = 0;
  bool lost = false;
  try {
    code = command();
    std::cout.flush();
  } catch (const std::ios_base::failure&) {
    lost = true;
  } catch (const std::bad_alloc&) {
    std::cerr << "ferrovane-cli: out of memory\n";
    code = kCannotFinish;
  }
  std::cout.exceptions(std::ios::goodbit);
  std::cout.flush();
  std::cout.rdbuf(previous);
  std::cout.clear();
  if (lost || output.error() != 0) {
    const int error = output.error() != 0 ? output.error() : EIO;
    std::cerr << "ferrovane-cli: cannot write standard output: " << std::strerror(error) << '\n';
    return kCannotFinish;
  }
  return code;
}

}  // namespace ferrovane::cli
