#include "formats/file_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ferrovane {
namespace {

struct ShownName {
  std::string name;
  std::string shown;
};

// Each name with the one line it is shown as.
const ShownName kShownNames[] = {
    {"laser pistol.design", "laser pistol.design"},
    {"caf\xc3\xa9 \xe2\x80\xa0.design", "caf\xc3\xa9 \xe2\x80\xa0.design"},
    {"a\xff.design", "a\\xff.design"},
    {"a\xef\xbf\xbd.design", "a\xef\xbf\xbd.design"},
    {"a\\xff.design", "a\\\\xff.design"},
    {"line\nbreak.design", "line\\x0abreak.design"},
    {"tab\t\x7f\r", "tab\\x09\\x7f\\x0d"},
    {"c1\xc2\x85.design", "c1\\xc2\\x85.design"},
    {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
    // Sequences that are not strict UTF-8: overlong, a surrogate, past
    // U+10FFFF, cut short at the end.
    {"\xc0\xaf", "\\xc0\\xaf"},
    {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"end\xe2\x80", "end\\xe2\\x80"},
    {"", ""},
};

TEST(DisplayFileName, ShowsUtf8AsItIsAndEscapesEveryOtherByte) {
  for (const ShownName& name : kShownNames) {
    EXPECT_EQ(DisplayFileName(name.name), name.shown) << name.name;
  }
}

TEST(DisplayFileName, TellsEveryNameApartOnOneLine) {
  std::set<std::string> shown;
  for (const ShownName& name : kShownNames) {
    const std::string text = DisplayFileName(name.name);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    shown.insert(text);
  }
  EXPECT_EQ(shown.size(), std::size(kShownNames));
}

}  // namespace
}  // namespace ferrovane
