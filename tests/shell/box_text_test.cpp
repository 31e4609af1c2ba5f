// Message-box text broken into lines that fit the screen.
#include "shell/box_text.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character, as a small fixed font.
int32_t Fixed(std::u16string_view run) { return static_cast<int32_t>(run.size()) * 6; }

TEST(WrapBoxText, LinesFitAtBlanksThenPathSeparatorsThenAnywhere) {
  const struct {
    std::u16string text;
    int32_t chars;  // of the width
    std::u16string wrapped;
    const char *what;
  } cases[] = {
      {u"Saving has failed.", 30, u"Saving has failed.", "fits: unchanged"},
      {u"The map is modified.\nDo you want to save it?", 30, u"The map is modified.\nDo you want to save it?",
       "the text's own line ends stay"},
      {u"aaa bbb ccc ddd", 7, u"aaa bbb\nccc ddd", "at the last blank that fits; the blank goes"},
      {u"aaaa bbb", 4, u"aaaa\nbbb", "a blank just past what fits"},
      {u"Can't open file\nC:\\Storage Card\\Maps\\Neustadt\\town.mp.", 16,
       u"Can't open file\nC:\\Storage Card\\\nMaps\\Neustadt\\\ntown.mp.", "a path breaks after its separators"},
      {u"/home/user/maps/x.mp", 9, u"/home/\nuser/\nmaps/x.mp", "slashes too"},
      {u"wwwwwwwwww", 4, u"wwww\nwwww\nww", "a word without any breaks is cut"},
      {u"a\n\nb", 1, u"a\n\nb", "empty lines stay"},
      {u"abc", 0, u"a\nb\nc", "a line holds one character at least"},
      {u"", 10, u"", "nothing"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(WrapBoxText(c.text, c.chars * 6, Fixed), c.wrapped) << c.what;
}

// A path as long as the program allows: every line fits and nothing but line ends is added.
TEST(WrapBoxText, ALongPathKeepsEveryCharacter) {
  std::u16string path = u"Can't open file\n";
  while (path.size() < 216) path += u"\\Folder";
  const std::u16string wrapped = WrapBoxText(path, 160, Fixed);
  std::u16string joined;
  size_t start = 0;
  for (size_t end; (end = wrapped.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
    EXPECT_LE(Fixed(std::u16string_view(wrapped).substr(start, end - start)), 160);
    joined += wrapped.substr(start, end - start);
  }
  joined += wrapped.substr(start);
  std::u16string unbroken = path;
  unbroken.erase(unbroken.find(u'\n'), 1);
  EXPECT_EQ(joined, unbroken);
}

}  // namespace
