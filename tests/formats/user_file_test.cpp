/*
 * Checks on a real file system that writing a user's file either replaces it whole or leaves it
 * untouched. The tests write through WriteUserFile or a UserFileWrite, then look at the content,
 * the permissions and the names in the folder, where a leftover temporary file would show. The
 * fixture gives each test a fresh folder and a known umask, and restores the umask afterwards,
 * since it belongs to the whole process.
 */
#include "formats/user_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace ferrovane {
namespace {

namespace fs = std::filesystem;

class UserFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("user_file_test." + std::to_string(getpid()));
    fs::create_directories(folder_);
    // With this mask a file asked for with 0666 gets 0644, the mode expected of a new file.
    previousMask_ = umask(022);
  }
  void TearDown() override {
    umask(previousMask_);
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A file that cannot be opened reads as empty text, not as an error.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The unnamed stream closes at the end of its statement, so the content is on file before the
  // mode changes. chmod ignores the umask, so the mode is exactly the one given.
  static void Put(const std::string& path, const std::string& content, mode_t mode) {
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), mode);
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type bits, leaving the permissions with the set-id and sticky bits.
    return status.st_mode & 07777;
  }
  // The names in the folder: no new file left beside the old after a write.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_;
  mode_t previousMask_ = 0;
};

TEST_F(UserFileTest, ANewFileTakesTheUmasksMode) {
  EXPECT_EQ(WriteUserFile(Path("new.pdf"), "new"), std::nullopt);
  EXPECT_EQ(Read(Path("new.pdf")), "new");
  EXPECT_EQ(ModeOf(Path("new.pdf")), 0644U);
  EXPECT_EQ(Names(), std::set<std::string>{"new.pdf"});
}

TEST_F(UserFileTest, AnOldFileIsReplacedWholeAndKeepsItsPermissions) {
  // None of these modes is the 0644 a new file would get, so a mode not carried over shows. The
  // old content is longer than "new", so a file overwritten without being cut would show its tail.
  for (const mode_t mode : {0600U, 0640U, 0755U}) {
    Put(Path("old.design"), "a much longer old content", mode);
    EXPECT_EQ(WriteUserFile(Path("old.design"), "new"), std::nullopt);
    EXPECT_EQ(Read(Path("old.design")), "new");
    EXPECT_EQ(ModeOf(Path("old.design")), mode);
    EXPECT_EQ(Names(), std::set<std::string>{"old.design"});
  }
}

TEST_F(UserFileTest, ALinkIsFollowedAndTheFileItLeadsToReplaced) {
  fs::create_directories(folder_ / "real");
  Put(Path("real/target.pdf"), "old", 0600);
  // A relative target counts from the link's own folder, not from the working directory.
  // "absolute" leads to "relative" and on to real/target.pdf, so two links are followed;
  // "dangling" leads to a file that the write must create.
  fs::create_symlink("real/target.pdf", folder_ / "relative");
  fs::create_symlink(folder_ / "relative", folder_ / "absolute");
  fs::create_symlink("real/new.pdf", folder_ / "dangling");
  EXPECT_EQ(WriteUserFile(Path("absolute"), "new"), std::nullopt);
  EXPECT_EQ(WriteUserFile(Path("dangling"), "made"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder_ / "absolute"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "relative"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling"));
  EXPECT_EQ(Read(Path("real/target.pdf")), "new");
  EXPECT_EQ(ModeOf(Path("real/target.pdf")), 0600U);
  EXPECT_EQ(Read(Path("real/new.pdf")), "made");
  EXPECT_EQ(Names(), (std::set<std::string>{"absolute", "dangling", "real", "relative"}));
}

TEST_F(UserFileTest, WhatIsNoRegularFileIsRefusedByName) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_directories(folder_ / "folder");
  fs::create_symlink("/dev/null", folder_ / "null");
  // This link leads to itself, so resolving it ends in the system's error for too many links.
  fs::create_symlink("loop", folder_ / "loop");
  struct Case {
    const char* name;
    std::string reason;
  };
  const Case cases[] = {
      {"fifo", "it is a FIFO, not a regular file"},
      {"folder", "it is a folder, not a regular file"},
      {"folder/", "it names a folder, not a file"},
      {"null", "it leads to '/dev/null', a character device, not a regular file"},
      {"loop", "Too many levels of symbolic links"},
      {"missing/x.pdf", "No such file or directory"},
  };
  // A write that succeeds returns nullopt, which equals no reason, so it fails here too.
  for (const Case& one : cases) {
    EXPECT_EQ(WriteUserFile(Path(one.name), "new"), one.reason) << one.name;
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "folder", "loop", "null"}));
}

// A folder that takes no new file says so, not that there is no such file.
TEST_F(UserFileTest, AFolderThatTakesNoFilesSaysWhy) {
  // On Linux, creating a file in /proc fails with the same error number as a missing file, even
  // for root, so passing on the system's message alone would mislead.
  const std::optional<std::string> reason = WriteUserFile("/proc/x.pdf", "new");
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(*reason, "No such file or directory");
  EXPECT_FALSE(fs::exists("/proc/x.pdf"));
}

// Writing stops part way (a file size limit, as a full disk would): the old
// file stays as it was, and the new part is removed.
TEST_F(UserFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  Put(Path("old.design"), "old content", 0600);
  struct sigaction ignore {};
  struct sigaction previous {};
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered: an unprivileged process could not raise the hard one again.
  const rlimit small{4096, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> reason =
      WriteUserFile(Path("old.design"), std::string(8192, 'x'));
  // The limit is lifted before the signal's old action returns and before any check, whose output
  // could itself go to a file.
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(Read(Path("old.design")), "old content");
  EXPECT_EQ(ModeOf(Path("old.design")), 0600U);
  EXPECT_EQ(Names(), std::set<std::string>{"old.design"});
}

// A write left uncommitted removes its new file and leaves the old.
TEST_F(UserFileTest, AWriteNotCommittedLeavesNothing) {
  Put(Path("old.pdf"), "old", 0644);
  {
    UserFileWrite file(Path("old.pdf"));
    ASSERT_FALSE(file.Failed());
    EXPECT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(Read(Path("old.pdf")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"old.pdf"});
}

}  // namespace
}  // namespace ferrovane
