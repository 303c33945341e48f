// Line breaking of wrapped texts: words at spaces, Japanese between characters, and the punctuation
// rules of Japanese and Korean text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/render/LineBreak.h"

namespace {

using engine::LineBreak::Lines;

// Every character is one unit wide.
float Count(std::string_view s) {
    float n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

TEST(LineBreakTest, LinesBreakWhereTheRulesAllow) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Hold long tiles", 10, {"Hold long", "tiles"}},
        {"Hold long tiles", 20, {"Hold long tiles"}},
        {"a  b", 2, {"a", "b"}},                                  // the spaces at a break are dropped
        {"Supercalifragilistic", 8, {"Supercal", "ifragili", "stic"}},  // a word wider than the line is cut
        {"one\ntwo three", 20, {"one", "two three"}},             // a line feed always breaks
        // The Japanese tip: "。" may not start the second line, so "す" goes with it.
        {"曲の2周目からダイヤが出現します。", 16, {"曲の2周目からダイヤが出現しま", "す。"}},
        {"ゲームを終了しますか？", 10, {"ゲームを終了します", "か？"}},
        {"ほかの曲は「曲」タブへ", 5, {"ほかの曲は", "「曲」タブ", "へ"}},  // 「 never ends a line
        {"長いタイルは最後まで押し続けよう。", 8, {"長いタイルは最後", "まで押し続けよ", "う。"}},
        {"ライフは時間とともに回復します。", 15, {"ライフは時間とともに回復しま", "す。"}},
        {"ちょっと", 3, {"ちょっ", "と"}},                        // small kana stay with the kana before them
        {"keyrunを楽しんでいますか？", 7, {"keyrunを", "楽しんでいます", "か？"}},
        // Korean breaks at spaces; its punctuation follows the same rule.
        {"생명은 시간이 지나면 회복돼요.", 11, {"생명은 시간이 지나면", "회복돼요."}},
        {"매일 접속해서 일일 보상을 받으세요!", 9, {"매일 접속해서", "일일 보상을", "받으세요!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lines(c.text, c.width, Count), c.lines);
    }
}

TEST(LineBreakTest, NoLineStartsWithClosingOrEndsWithOpeningPunctuation) {
    const std::string texts[] = {
        "曲をダウンロードできませんでした。接続を確認してもう一度お試しください。",
        "申し訳ありません。何が問題でしたか？",
        "ありがとうございます！星5つにするには？",
        "「曲」タブ（すべての曲）から、好きな曲を選ぼう。",
        "곡을 다운로드하지 못했습니다. 연결을 확인하고 다시 시도하세요.",
    };
    for (const std::string& text : texts) {
        for (float width = 3; width <= 30; ++width) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            std::string joined;
            for (const std::string& line : Lines(text, width, Count)) {
                ASSERT_FALSE(line.empty());
                EXPECT_LE(Count(line), width);
                std::u32string wide;
                for (size_t i = 0; i < line.size();) {
                    const auto b = static_cast<unsigned char>(line[i]);
                    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                    char32_t code = extra ? (b & (0x3F >> extra)) : b;
                    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
                    wide.push_back(code);
                    i += static_cast<size_t>(extra) + 1;
                }
                EXPECT_FALSE(engine::LineBreak::IsClosing(wide.front())) << line;
                EXPECT_FALSE(engine::LineBreak::IsOpening(wide.back())) << line;
                joined += line;
            }
            std::string compact = text;
            std::erase(compact, ' ');
            std::erase(joined, ' ');
            EXPECT_EQ(joined, compact) << "nothing lost";
        }
    }
}

}  // namespace
