// The continue popup joins its texts with the numbers without separators: the shipped table must
// carry the spaces (and the quotes that keep them).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/Localization.h"
#include "tests/support/WorldFixture.h"

namespace {

// Opened in binary so the UTF-8 text and line endings reach the parser byte for byte. A missing
// file gives an empty string here, so the Load assertion in the test is the first check on the
// content.
std::string ReadTable() {
    std::ifstream in(std::string(KEYRUN_ASSETS_DIR) + "/Localization.csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ContinueTextsTest : public testsupport::WorldFixture {};

TEST_F(ContinueTextsTest, JoinedLinesReadAsSentencesInEveryLanguage) {
    ASSERT_TRUE(ui::Localization::Load(ReadTable()));
    struct Case {
        const char* language;
        const char* gap;      // encourage1 20 encourage2
        const char* best;     // encourage3 480 encourage4
        const char* toNext;   // supportive1 10 supportive2
    };
    const Case cases[] = {
        {"English", "Only 20 points to beat your best!", "Best score: 480 points! Keep it going!",
         "Just 10 tiles to the next reward!"},
        {"Japanese", "ベストまであと20点！", "ベストスコア480点達成！", "次のごほうびまであと10タイル！"},
        {"Korean", "최고 기록까지 20점 남았어요!", "최고 기록 480점 달성!", "다음 보상까지 10타일 남았어요!"},
    };
    using ui::Localization;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A refused language stops the test here, because the lookups below would otherwise not be
        // in the language the trace names.
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        // The parts join with nothing between them, so the first English text has to be "Only "
        // with its trailing space and the second has to begin with one. Trimming the first would
        // give "Only20 points".
        EXPECT_EQ(Localization::Get("pu_continue_encourage1") + "20" + Localization::Get("pu_continue_encourage2"),
                  c.gap);
        EXPECT_EQ(Localization::Get("pu_continue_encourage3") + "480" + Localization::Get("pu_continue_encourage4"),
                  c.best);
        EXPECT_EQ(
            Localization::Get("pu_continue_supportive1") + "10" + Localization::Get("pu_continue_supportive2"),
            c.toNext);
    }
}

}  // namespace
