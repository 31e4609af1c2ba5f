#pragma once
// The text of a message box broken into lines that fit the screen: a long path or word would
// make the box wider than the screen and cut off its icon, title and the end of the text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Width of a run of text in pixels.
using text_measure_t = std::function<int32_t(std::u16string_view)>;

// Each line of `text` broken where it is wider than `width`: at the last blank that fits (the
// blank becomes the line end) or after the last path separator that fits, whichever leaves the
// fuller line, else between two characters; a line holds at least one character. The text's own
// line ends stay.
std::u16string WrapBoxText(std::u16string_view text, int32_t width, const text_measure_t &measure);
