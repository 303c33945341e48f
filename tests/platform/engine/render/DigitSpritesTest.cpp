/*
 * Checks how strings and numbers are laid out as rows of digit pictures, without a window or GPU.
 * The fixture builds blank textures of known sizes, the sprites turn text into draw calls, and the
 * null renderer records them as commands whose rectangles and textures are compared. Widths follow
 * from each picture's aspect ratio at the requested height, so the expected numbers can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/DigitSprites.h"
#include "platform/engine/render/NullRenderer.h"

namespace {

using namespace engine;

// Digits 10 x 20 pixels, except '1' (5 x 20) and a '+' of 10 x 10.
class DigitSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int d = 0; d < 10; ++d) {
            // The narrow '1' exposes any layout that assumes one width for all digits. Each
            // texture is named after its character.
            digits[d] = Texture::FromImage(Image(d == 1 ? 5 : 10, 20), std::string(1, char('0' + d)));
        }
        // This assignment replaces the whole object, so it has to come before the extra '+'
        // picture and the spacing are set.
        sprites = DigitSprites(digits);
        sprites.Set('+', Texture::FromImage(Image(10, 10), "+"));
        sprites.SetSpacing(2);
    }
    std::vector<const DrawCommand*> Draws() const {
        std::vector<const DrawCommand*> out;
        for (const auto& c : renderer.Commands()) out.push_back(&c);
        return out;
    }
    std::array<Texture, 10> digits;
    DigitSprites sprites;
    NullRenderer renderer;
};

TEST_F(DigitSpritesTest, MeasuresKeepingEachPicturesAspect) {
    // At height 40: '+' 40 wide, '1' 10, '2' 20, two gaps of 2.
    EXPECT_EQ(sprites.Measure("+12", 40), (Vec2{40 + 10 + 20 + 4, 40}));
    EXPECT_EQ(sprites.Measure("x", 40), (Vec2{0, 0}));  // no picture: skipped
    // A skipped character adds neither width nor a gap: two '1's of 5 and a single gap of 2 make
    // 12.
    EXPECT_EQ(sprites.Measure("1x1", 20), (Vec2{5 + 2 + 5, 20}));
}

TEST_F(DigitSpritesTest, DrawsEachCharacterInOrderWithItsPicture) {
    renderer.BeginFrame(Color::Black());  // pixel view, y down
    sprites.Draw(renderer, "+12", {100, 50}, 20, HAlign::Left, VAlign::Top, Color(1, 1, 1, 0.5f));
    const auto& c = renderer.Commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].texture.Name(), "+");
    EXPECT_EQ(c[1].texture, digits[1]);
    EXPECT_EQ(c[2].texture, digits[2]);
    EXPECT_EQ(c[0].rect, (Rect{100, 50, 20, 20}));
    // Each picture starts after the previous width plus the gap: 100 + 20 + 2 = 122, then 122 + 5
    // + 2 = 129.
    EXPECT_EQ(c[1].rect, (Rect{122, 50, 5, 20}));
    EXPECT_EQ(c[2].rect, (Rect{129, 50, 10, 20}));
    EXPECT_FLOAT_EQ(c[2].color.a, 0.5f);
}

TEST_F(DigitSpritesTest, AlignmentFollowsTheScreenInBothViews) {
    struct Case {
        HAlign h;
        VAlign v;
        bool yUp;
        Rect first;  // where the first digit of "20" (row 10 + 2 + 10 = 22 wide, 20 high) lands
    };
    const Case cases[] = {
        {HAlign::Right, VAlign::Bottom, false, {100 - 22, 100 - 20, 10, 20}},
        {HAlign::Center, VAlign::Middle, false, {100 - 11, 100 - 10, 10, 20}},
        // y up: the top of the row is its larger y, so top alignment puts the row below the anchor.
        {HAlign::Left, VAlign::Top, true, {100, 80, 10, 20}},
        {HAlign::Left, VAlign::Bottom, true, {100, 100, 10, 20}},
    };
    for (const Case& c : cases) {
        // Starts an empty command list for each case; the count of 2 below relies on that.
        renderer.BeginFrame(Color::Black());
        if (c.yUp) renderer.SetTransform(ViewTransform::Ortho({0, 0, 720, 1280}, 720, 1280));
        sprites.Draw(renderer, 20, {100, 100}, 20, c.h, c.v);
        ASSERT_EQ(renderer.Commands().size(), 2u);
        const Rect got = renderer.Commands()[0].rect;
        EXPECT_EQ(got, c.first) << int(c.h) << "," << int(c.v) << "," << c.yUp;
        EXPECT_EQ(renderer.Commands()[1].texture, digits[0]);
    }
}

}  // namespace
