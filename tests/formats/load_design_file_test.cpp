/*
 * Loads design files from paths and from open descriptors and checks the inputs, the error message
 * and the error's line that come back. The fixture gives each test its own temporary directory,
 * where the tests write files, links and a FIFO, and removes it afterwards. Both loaders come in a
 * form that returns a new DesignFile and a form that fills a given one, and the tests hold a
 * refilled one to the result of a new one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/design_file.h"

namespace ferrovane {
namespace {

namespace fs = std::filesystem;

class LoadDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the six X's, so this must be a writable array and is read
    // only after the call.
    char folder[] = "/tmp/ferrovane-load-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = folder;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the content is in the file
    // before a test loads it.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string Path(const std::string& name) const { return dir_ / name; }

  fs::path dir_;
};

std::string ErrorOf(const DesignFile& file) {
  return file.error ? file.error->message : "";
}

TEST_F(LoadDesign, ReadsARegularFile) {
  const DesignFile file = LoadDesignFile(Write("laser.design", "DamEdit=4\nBeamTypeBox=0\n"));
  ASSERT_FALSE(file.error) << ErrorOf(file);
  EXPECT_EQ(file.inputs.DamEdit, "4");
  EXPECT_EQ(file.inputs.BeamTypeBox, 0);
  const DesignFile empty = LoadDesignFile(Write("empty.design", ""));
  EXPECT_FALSE(empty.error) << ErrorOf(empty);
  EXPECT_TRUE(empty.named.empty());
}

// Files loaded one after the other into one DesignFile give what each gives
// loaded alone: the fields of one left by none of the next.
TEST_F(LoadDesign, LoadsIntoOneDesignFileAsIntoNewOnes) {
  DesignInputs every;
  every.NameEdit = "A name longer than a short string holds";
  every.TLEdit = "12";
  every.HUDLinkBox = false;
  every.BeamTypeBox = 20;
  // The order matters: a full design comes before a shorter, cut, missing, faulty or empty one, so
  // that a field left over from it would show.
  const std::string paths[] = {
      Write("every.design", WriteDesignFileWithHeader(every)),
      Write("laser.design", "DamEdit=4\nBeamTypeBox=0\n"),
      Write("every-again.design", WriteDesignFile(every)),
      Write("every-but-one.design", WriteDesignFile(every).substr(0, 200)),
      Path("missing.design"),
      Write("every-third.design", WriteDesignFile(every)),
      Write("bad.design", "DamEdit=4\nBogus=1\n"),
      Write("empty.design", ""),
  };
  DesignFile reused;
  // The second pass loads the first file into what the empty one left, an order the first pass
  // does not reach.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& path : paths) {
      LoadDesignFile(path, reused);
      const DesignFile alone = LoadDesignFile(path);
      EXPECT_EQ(ErrorOf(reused), ErrorOf(alone)) << path;
      EXPECT_EQ(reused.inputs, alone.inputs) << path;
      EXPECT_EQ(reused.named.size(), alone.named.size()) << path;
      const int fd = ::open(path.c_str(), O_RDONLY);
      // Only the inputs are compared here, because the messages may differ: the missing file gives
      // -1 and so "Bad file descriptor", not "No such file or directory".
      LoadDesignStream(fd, reused);
      if (fd >= 0) ::close(fd);
      EXPECT_EQ(reused.inputs, alone.inputs) << path << " as a stream";
    }
  }
}

// Each file that is not a design is refused with its reason, without a line
// unless the reason is in the file's text; none of them waits or reads on
// without end.
TEST_F(LoadDesign, RefusesWhatIsNotADesignFile) {
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait for ever.
  ASSERT_EQ(::mkfifo(Path("fifo.design").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  fs::create_symlink(Path("loop1"), Path("loop2"));
  fs::create_symlink(Path("loop2"), Path("loop1"));
  {
    std::ofstream huge(Path("huge.design"), std::ios::binary);
    huge << "DamEdit=4\n";
  }
  // The block above has closed the stream, so its text is written before the file grows to 17 MiB,
  // one more than the limit.
  fs::resize_file(Path("huge.design"), (std::size_t{17} << 20));
  Write("latin1.design", "DamEdit=4\nNameEdit=Caf\xE9\n");
  // The length is given because a plain C string would end at the NUL: 9 characters, the NUL and
  // the newline make 11.
  Write("nul.design", std::string("DamEdit=4\0\n", 11));

  const std::string tooLarge = "larger than the 16 MiB a design file may be";
  const struct {
    std::string path;
    std::string message;
    std::optional<std::size_t> line;
  } cases[] = {
      {Path("missing.design"), "No such file or directory", std::nullopt},
      {Path("folder"), "Is a directory", std::nullopt},
      {Path("fifo.design"), "not a regular file", std::nullopt},
      {"/dev/zero", "not a regular file", std::nullopt},
      {Path("loop1"), "Too many levels of symbolic links", std::nullopt},
      {Path("huge.design"), tooLarge, std::nullopt},
      {Path("latin1.design"), "design file line 2: not UTF-8 text", 2},
      {Path("nul.design"), "design file line 1: a NUL byte, not text", 1},
  };
  for (const auto& bad : cases) {
    const auto start = std::chrono::steady_clock::now();
    const DesignFile file = LoadDesignFile(bad.path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << bad.path;
    ASSERT_TRUE(file.error) << bad.path;
    EXPECT_EQ(file.error->message, bad.message) << bad.path;
    EXPECT_EQ(file.error->line, bad.line) << bad.path;
  }
}

// Standard input is read to its end as it comes, within the same limit.
TEST_F(LoadDesign, ReadsAStreamUpToTheLimit) {
  const auto load = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const DesignFile file = LoadDesignStream(fd);
    ::close(fd);
    return file;
  };
  EXPECT_EQ(load(Write("laser.design", "DamEdit=4\n")).inputs.DamEdit, "4");
  EXPECT_EQ(ErrorOf(load("/dev/zero")), "larger than the 16 MiB a design file may be");
  // A file that tells no size (as /proc's do) is read all the same.
  EXPECT_EQ(ErrorOf(load("/proc/self/status")), "design file line 1: expected Name=value");
  EXPECT_EQ(ErrorOf(LoadDesignStream(-1)), "Bad file descriptor");

  // A pipe just under the limit is read whole; one byte more is refused.
  for (const std::size_t size : {kMaxDesignFileSize, kMaxDesignFileSize + 1}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(ends[0]);
      // Blank lines alone load without an error, so the size decides the result.
      const std::string chunk(1 << 16, '\n');
      for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        // A pipe holds far less than 16 MiB, so the writing needs its own process; _exit keeps the
        // child from running the test program's exit handlers.
        if (::write(ends[1], chunk.data(), n) != static_cast<ssize_t>(n)) ::_exit(1);
        left -= n;
      }
      ::_exit(0);
    }
    ::close(ends[1]);
    // The parent has closed its write end, or this read would never see the end of the pipe.
    const DesignFile file = LoadDesignStream(ends[0]);
    ::close(ends[0]);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(ErrorOf(file),
              size > kMaxDesignFileSize ? "larger than the 16 MiB a design file may be" : "")
        << size;
  }
}

}  // namespace
}  // namespace ferrovane
