/*
 * Checks the current culture, a global setting that supplies separators and date patterns, and the
 * lookup of cultures by tag. Find returns an optional, SetCurrent installs the result, and a world
 * reset brings the invariant culture back.
 */
#include "platform/engine/Culture.h"

#include <gtest/gtest.h>

#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Culture;

class CultureTest : public testsupport::WorldFixture {};

TEST_F(CultureTest, InvariantUntilSetAndAgainAfterReset) {
    EXPECT_TRUE(Culture::Current().IsInvariant());
    EXPECT_EQ(Culture::Current().decimalSeparator, ".");
    EXPECT_EQ(Culture::Current().GeneralPattern(), "MM/dd/yyyy HH:mm:ss");

    Culture::SetCurrent(*Culture::Find("de-DE"));
    EXPECT_EQ(Culture::Current().name, "de-DE");
    EXPECT_EQ(Culture::Current().decimalSeparator, ",");
    EXPECT_EQ(Culture::Current().GeneralPattern(), "dd.MM.yyyy HH:mm:ss");

    engine::ResetWorld();
    EXPECT_TRUE(Culture::Current().IsInvariant());
}

TEST_F(CultureTest, ReferencesToTheCurrentCultureStayValid) {
    Culture::SetCurrent(*Culture::Find("fr-FR"));
    // Held as a reference on purpose. Two more changes follow, and the name must still be fr-FR,
    // so SetCurrent may not overwrite or free a culture handed out before.
    const Culture& held = Culture::Current();
    Culture::SetCurrent(*Culture::Find("ja-JP"));
    Culture::SetCurrent(Culture::Invariant());
    EXPECT_EQ(held.name, "fr-FR");
}

TEST_F(CultureTest, FindAcceptsTheUsualSpellingsOfATag) {
    struct Case {
        const char* asked;
        const char* found;
    };
    // Letter case, underscores and suffixes after a dot or @ do not matter. A region that is not
    // known falls back to its language, so de-AT gives de-DE.
    const Case cases[] = {
        {"de-DE", "de-DE"}, {"de_DE.UTF-8", "de-DE"}, {"DE-de", "de-DE"}, {"de", "de-DE"},
        {"de-AT", "de-DE"}, {"vi_VN@x", "vi-VN"},    {"C", ""},           {"POSIX", ""},
        {"", ""},           {"C.UTF-8", ""},          {"en", "en-US"},
    };
    for (const auto& c : cases) {
        auto culture = Culture::Find(c.asked);
        ASSERT_TRUE(culture.has_value()) << c.asked;
        EXPECT_EQ(culture->name, c.found) << c.asked;
    }
    // An unknown language gives no culture instead of falling back to the invariant one, so
    // callers have to test the result.
    EXPECT_FALSE(Culture::Find("xx-YY").has_value());
}

}  // namespace
