#include "cli/cli_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>

namespace ferrovane::cli {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 16;

// The outcome of reading a descriptor to its end.
struct ReadResult {
  std::string text;
  int error = 0;  // errno of a failed read
  bool tooLarge = false;
};

ReadResult ReadAll(int fd) {
  ReadResult result;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = errno;
    return result;
  }
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxDesignFileSize) {
    result.tooLarge = true;
    return result;
  }
  std::size_t used = 0;
  for (;;) {
    if (used > kMaxDesignFileSize) {
      result.tooLarge = true;
      result.text.clear();
      return result;
    }
    result.text.resize(used + kReadChunk);
    const ssize_t got = ::read(fd, result.text.data() + used, kReadChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = errno;
      result.text.clear();
      return result;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  result.text.resize(used);
  return result;
}

// Closes the descriptor it owns.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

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

 private:
  void Reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  bool Drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        error_ = errno;
      } else {
        next += written;
      }
    }
    Reset();
    return error_ == 0;
  }

  std::array<char, kReadChunk> buffer_{};
  int fd_;
  int error_ = 0;
};

void ReportReadFailure(const std::string& name, const ReadResult& result) {
  if (result.tooLarge) {
    ReportError("ferrovane-cli: cannot read " + name +
                ": larger than the 16 MiB a design file may be");
  } else {
    ReportError("ferrovane-cli: cannot read " + name + ": " + std::strerror(result.error));
  }
}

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

}  // namespace

std::optional<std::string> ReadInput(std::optional<std::string_view> path) {
  if (!path || *path == "-") {
    ReadResult result = ReadAll(STDIN_FILENO);
    if (result.error != 0 || result.tooLarge) {
      ReportReadFailure("standard input", result);
      return std::nullopt;
    }
    return std::move(result.text);
  }
  const FileDescriptor file(::open(std::string(*path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    ReportError("ferrovane-cli: cannot open '" + std::string(*path) + "'");
    return std::nullopt;
  }
  ReadResult result = ReadAll(file.get());
  if (result.error != 0 || result.tooLarge) {
    ReportReadFailure("'" + std::string(*path) + "'", result);
    return std::nullopt;
  }
  return std::move(result.text);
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
  int code = 0;
  try {
    code = command();
  } catch (const std::bad_alloc&) {
    std::cerr << "ferrovane-cli: out of memory\n";
    code = kCannotFinish;
  }
  std::cout.flush();
  std::cout.rdbuf(previous);
  std::cout.clear();
  if (output.error() != 0) {
    std::cerr << "ferrovane-cli: cannot write standard output: " << std::strerror(output.error())
              << '\n';
    return kCannotFinish;
  }
  return code;
}

}  // namespace ferrovane::cli
