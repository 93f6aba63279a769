/*
 * Checks how design files are found in a folder, how their names are recognised, and how a batch
 * runs them. The fixture builds a small tree on disk for each of its tests, with files to be
 * listed, files to be passed over and files that fail to load. The listing tests compare whole
 * paths in order. The run test checks each result against loading and running the same file
 * directly.
 */
#include "batch/design_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ferrovane::batch {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh tree under the temporary folder and removes it afterwards, so a test may
// change the tree freely.
class DesignFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal below clears what an earlier run with the same id may have left.
    root_ = fs::temp_directory_path() / ("ferrovane-files-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "sub" / "deeper");
    fs::create_directories(root_ / ".hidden-folder");
    Write("b.design", "NameEdit=Bee\nDamEdit=2\n");
    Write("a.design", "NameEdit=Ay\n");
    Write("c.txt", "Bogus=1\n");
    Write("Armoury.csv", "Name,File\n");
    Write("C.DESIGN", "Bogus=1\n");
    Write(".hidden.design", "NameEdit=Hidden\n");
    Write("sub/d.design", "NameEdit=Dee\nBeamTypeBox=0\n");
    Write("sub/deeper/e.design", "NameEdit=Ee\n");
    Write(".hidden-folder/f.design", "NameEdit=Eff\n");
    // A link whose target does not exist: it is still listed by its name, and the failure comes
    // only when it is read.
    fs::create_symlink("nowhere", root_ / "broken.design");
    fs::create_directory_symlink("sub", root_ / "link-to-sub");  // neither listed nor gone into
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the next step reads the folder.
    std::ofstream(root_ / name) << text;
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

// A folder's designs are its files named "*.design", in any case: an
// export beside them (Armoury.csv) is none.
TEST_F(DesignFolder, ListsEveryDesignFileButHiddenOnesInNameOrder) {
  std::error_code error;
  // Byte order puts capitals first: "C.DESIGN" comes before "a.design".
  EXPECT_EQ(FilesInFolder(root_.string(), false, error),
            (std::vector<std::string>{Path("C.DESIGN"), Path("a.design"), Path("b.design"),
                                      Path("broken.design")}));
  EXPECT_FALSE(error);
  // Paths sort as whole strings, not folder by folder: "sub/d.design" precedes
  // "sub/deeper/e.design" because "." is a lower byte than "e".
  EXPECT_EQ(FilesInFolder(root_.string(), true, error),
            (std::vector<std::string>{Path("C.DESIGN"), Path("a.design"), Path("b.design"),
                                      Path("broken.design"), Path("sub/d.design"),
                                      Path("sub/deeper/e.design")}));
}

TEST(DesignFileName, IsTheFileTypesPatternInAnyCase) {
  // Only the end of the name decides, so further dots before it do no harm, while "a.design.bak"
  // and the dotless "adesign" below are refused.
  for (const char* name : {"a.design", "A.DESIGN", "x.Design", ".design.design", "v1.2.design"}) {
    EXPECT_TRUE(IsDesignFileName(name)) << name;
  }
  for (const char* name :
       {"", "design", "a.design~", "a.designs", "a.design.bak", "Armoury.csv", "adesign"}) {
    EXPECT_FALSE(IsDesignFileName(name)) << name;
  }
}

// Names that share their first bytes, or are shorter than others they
// begin, or hold bytes past ASCII, in the byte order of the whole path.
TEST_F(DesignFolder, OrdersNamesByEveryByte) {
  const std::vector<std::string> names = {"weapon-10.design",
                                          "weapon-1.design",
                                          "weapon-1.Design",
                                          "weapon.design",
                                          "weapon-.design",
                                          "weapons.design",
                                          "w.design",
                                          "\xc3\xa9t\xc3\xa9.design",
                                          "Zed.design",
                                          "zed-beam-rifle-mk2.design",
                                          "zed-beam-rifle-mk1.design"};
  // Clears the fixture's own files, so that the listing holds nothing but the names above.
  fs::remove_all(root_);
  fs::create_directories(root_);
  for (const std::string& name : names) Write(name, "NameEdit=x\n");
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(Path(name));
  // std::string compares bytes as unsigned, so the name starting with \xc3 sorts after those
  // starting with "z". "weapon-1.design" comes before "weapon-10.design", as "." is lower than
  // "0".
  std::sort(expected.begin(), expected.end());
  std::error_code error;
  EXPECT_EQ(FilesInFolder(root_.string(), false, error), expected);
  // A slash already at the end of the folder must not be doubled in the paths.
  EXPECT_EQ(FilesInFolder(root_.string() + "/", false, error), expected);
}

TEST_F(DesignFolder, SaysWhyAFolderCannotBeListed) {
  std::error_code error;
  EXPECT_TRUE(FilesInFolder(Path("missing"), false, error).empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST_F(DesignFolder, RunsEveryFileInOrderOnAnyNumberOfThreads) {
  std::error_code error;
  const std::vector<std::string> paths = FilesInFolder(root_.string(), true, error);
  for (const unsigned jobs : {1u, 4u}) {
    std::vector<std::string> seen;
    RunFiles<std::string>(
        paths,
        [](std::size_t, RunFile& run, std::string& out) {
          // A file that failed to load gives its message alone; otherwise the statblock's text is
          // followed by its error, if the run stopped with one.
          out = *run.path + ": " +
                (run.file.error
                     ? "unread " + run.file.error->message
                     : std::string(run.statblock.lines.Text()) + run.statblock.error.value_or(""));
        },
        [&](std::size_t, std::string& out) { seen.push_back(out); }, {.jobs = jobs});
    // Stops the test on a wrong count, since the loop and the checks after it index into seen.
    ASSERT_EQ(seen.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // The expected text is made here without RunFiles, one file after another, so a result given
      // to the wrong path or lost between threads shows up as a difference.
      const DesignFile file = LoadDesignFile(paths[i]);
      std::string expected = paths[i] + ": ";
      if (file.error) {
        expected += "unread " + file.error->message;
      } else {
        const Statblock statblock = RunDesign(file.inputs);
        expected += std::string(statblock.lines.Text()) + statblock.error.value_or("");
      }
      EXPECT_EQ(seen[i], expected) << jobs;
    }
    // These positions rest on the listing order: C.DESIGN, a.design, b.design, broken.design.
    EXPECT_NE(seen[0].find("unread design file line 1"), std::string::npos);  // C.DESIGN
    EXPECT_NE(seen[3].find("unread"), std::string::npos);                     // the link to nowhere
  }
}

}  // namespace
}  // namespace ferrovane::batch
