#pragma once
// Line breaking for wrapped texts: where a text may be broken, and the lines a width allows.
//
// Words separated by spaces break after their spaces (the spaces at a break are dropped). Japanese and
// Chinese characters (kana, ideographs, full-width forms) may break between any two of them, and between
// them and a neighbouring word. Hangul words break at spaces like Latin ones. Closing punctuation (。、」）
// ！？ small kana, the long-vowel mark and the like) never starts a line and opening punctuation (「（【
// and the like) never ends one: the character moves with its neighbour. A word wider than a whole line
// is cut between characters, still keeping those two rules where the line has room for it. Line feeds
// in the text always break.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::LineBreak {

// The width of a piece of the text, in the same unit as the line width.
using Measure = std::function<float(std::string_view)>;

// The text's lines, each at most `maxWidth` wide where a break allows it.
std::vector<std::string> Lines(std::string_view text, float maxWidth, const Measure& width);

// Character classes, by code point.
bool IsClosing(char32_t c);
bool IsOpening(char32_t c);
// A character that may break on either side of it (kana, ideographs, CJK punctuation, full-width forms).
bool BreaksAround(char32_t c);

}  // namespace engine::LineBreak
