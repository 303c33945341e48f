/*
 * Covers how SpriteRenderer places, tints, fills, slices and tiles a picture, and how Sprite loads
 * pictures from disk. The drawing tests build small textures in memory whose colours mark their
 * parts, draw them through a camera with one world unit per pixel, and sample points that would
 * change colour if a part were moved, mirrored or stretched. The loading tests draw nothing: they
 * write files into a search folder and check the resulting sprites, the cache and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/render/ImageCodec.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;

constexpr Rgba8 R8{255, 0, 0, 255}, G8{0, 255, 0, 255}, B8{0, 0, 255, 255}, W8{255, 255, 255, 255};

// Quadrants red, green, blue, white (top-left, top-right, bottom-left, bottom-right as seen).
Texture Quadrants(int side = 20) {
    Image image(side, side);
    // side has to be even: with 21, h would be 10 and the last row and column would stay
    // unpainted. Image rows count from the top, so the first two rectangles are the upper half as
    // seen.
    const int h = side / 2;
    image.FillRect(0, 0, h, h, R8);
    image.FillRect(h, 0, h, h, G8);
    image.FillRect(0, h, h, h, B8);
    image.FillRect(h, h, h, h, W8);
    return Texture::FromImage(std::move(image), "quadrants");
}

Texture Plain(int w, int h, Rgba8 c = W8) {
    return Texture::FromImage(Image(w, h, c), "plain");
}

class SpriteRendererTest : public SceneRenderFixture {
protected:
    void SetUp() override {
        SceneRenderFixture::SetUp();
        PixelCamera();
    }
    // A sprite of one world unit per picture pixel.
    static SpriteRenderer& Add(float x, float y, Texture texture, Vec2 size = {}) {
        // The empty rectangle selects the whole texture, and the pivot in the middle centres the
        // picture on the object's position.
        auto& sr = Object("sprite", x, y)
                       .AddComponent<SpriteRenderer>(Sprite::Create(std::move(texture), {}, {0.5f, 0.5f}, 1));
        // The default size leaves the sprite at its natural size. Just the width is tested, so a
        // size with width 0 is ignored whatever its height.
        if (size.x > 0) sr.SetSize(size);
        return sr;
    }
};

TEST_F(SpriteRendererTest, PictureSitsOnItsPivotUprightAndMirrorsWhenFlipped) {
    // The 20-pixel picture is enlarged to 80 units, so each quadrant covers 40: red lies at
    // 60..100 by 100..140 and the samples hit the middle of each quadrant.
    auto& sr = Add(100, 100, Quadrants(), {80, 80});  // world 60..140
    Frame();
    EXPECT_WORLD(80, 120, RED);
    EXPECT_WORLD(120, 120, GREEN);
    EXPECT_WORLD(80, 80, BLUE);
    EXPECT_WORLD(120, 80, WHITE);
    EXPECT_WORLD(58, 100, BLACK);
    EXPECT_WORLD(142, 100, BLACK);

    sr.SetFlipX(true);
    Frame();
    EXPECT_WORLD(80, 120, GREEN);
    EXPECT_WORLD(120, 80, BLUE);

    // A negative scale mirrors the same way; flipping again undoes it.
    sr.GetGameObject().SetLocalScale({-1, 1, 1});
    Frame();
    // The flip is still on here, so it and the negative scale cancel out and red is back at the
    // upper left.
    EXPECT_WORLD(80, 120, RED);

    sr.GetGameObject().SetLocalScale({1, 1, 1});
    sr.SetFlipX(false);
    sr.SetPivot(Vec2{0, 0});  // the lower-left corner on the position: world 100..180
    Frame();
    EXPECT_WORLD(110, 170, RED);
    EXPECT_WORLD(170, 110, WHITE);
    EXPECT_WORLD(90, 90, BLACK);
}

TEST_F(SpriteRendererTest, SizeComesFromTheSpriteAndTheObjectsWorldScale) {
    auto& parent = Object("parent", 100, 100);
    parent.SetLocalScale({2, 3, 1});
    auto& o = GameObject::Create("child", &parent);
    o.SetLocalPosition({0, 0, 0});
    // 20 x 10 pixels at 2 pixels per unit: 10 x 5 units, then scaled to 20 x 15.
    auto& sr = o.AddComponent<SpriteRenderer>(Sprite::Create(Plain(20, 10), {}, {0.5f, 0.5f}, 2));
    // x and y are the lower-left corner: 100 - 20 / 2 = 90 and 100 - 15 / 2 = 92.5. The top is
    // then 107.5, which is why the sample at 106 is white and the one at 109 black.
    const Rect r = sr.WorldRect();
    EXPECT_FLOAT_EQ(r.w, 20);
    EXPECT_FLOAT_EQ(r.h, 15);
    EXPECT_FLOAT_EQ(r.x, 90);
    EXPECT_FLOAT_EQ(r.y, 92.5f);
    Frame();
    EXPECT_WORLD(91, 100, WHITE);
    EXPECT_WORLD(88, 100, BLACK);
    EXPECT_WORLD(100, 106, WHITE);
    EXPECT_WORLD(100, 109, BLACK);
}

TEST_F(SpriteRendererTest, WithoutASpriteItIsAPlainRectangleInItsColour) {
    auto& sr = Object("plain", 50, 50).AddComponent<SpriteRenderer>();
    // Without a picture there is no natural size, so one is set here: 35..65 by 45..55 around the
    // centre.
    sr.SetSize(Vec2{30, 10});
    sr.SetColor(Color(0, 1, 0));
    Frame();
    EXPECT_WORLD(50, 50, GREEN);
    EXPECT_WORLD(36, 50, GREEN);
    EXPECT_WORLD(50, 57, BLACK);
}

TEST_F(SpriteRendererTest, TintMultipliesAndAlphaBlends) {
    auto& sr = Add(100, 100, Plain(10, 10), {40, 40});
    // White times red gives red, and half of it over black is 127.5, rounded to 128.
    sr.SetColor(Color(1, 0, 0, 0.5f));
    Frame();
    EXPECT_WORLD(100, 100, (Rgba8{128, 0, 0, 255}));
    // Through the Tintable interface, as fades see it.
    Tintable& t = sr;
    t.SetAlpha(0);
    Frame();
    EXPECT_WORLD(100, 100, BLACK);
    // A colour given with three parts is opaque, so setting it also undoes the alpha of 0 set
    // before.
    t.SetColor(Color(0, 0, 1));
    Frame();
    EXPECT_WORLD(100, 100, BLUE);
}

// The meaning of origin depends on the method. In the table below, horizontal has 0 for left and 1
// for right, vertical 0 for bottom and 1 for top, and radial 0 for top and 3 for left.
struct FillCase {
    const char* name;
    SpriteRenderer::FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    // Points of the 100 x 100 sprite at world 50..150 (relative to its lower-left corner) drawn / not drawn.
    std::vector<Vec2> filled, empty;
};

TEST_F(SpriteRendererTest, FilledSpritesShowTheirFillAmount) {
    using M = SpriteRenderer::FillMethod;
    // Points keep some distance from the fill edge so that smoothing cannot blur the result: 40%
    // from the top draws heights above 60, tested at 65 and 55. For 75% clockwise from the left,
    // the sweep passes the upper left, upper right and lower right, which leaves the lower left
    // empty.
    const FillCase cases[] = {
        {"horizontal 25% from the left",
         M::Horizontal,
         0,
         0.25f,
         true,
         {{5, 50}, {20, 95}},
         {{30, 50}, {90, 50}}},
        {"horizontal 25% from the right",
         M::Horizontal,
         1,
         0.25f,
         true,
         {{95, 50}, {80, 5}},
         {{70, 50}, {10, 50}}},
        {"vertical 25% from the bottom",
         M::Vertical,
         0,
         0.25f,
         true,
         {{50, 5}, {95, 20}},
         {{50, 30}, {50, 90}}},
        {"vertical 40% from the top", M::Vertical, 1, 0.4f, true, {{50, 95}, {5, 65}}, {{50, 55}, {50, 5}}},
        {"radial 50% from the top, clockwise",
         M::Radial360,
         0,
         0.5f,
         true,
         {{75, 50}, {95, 95}, {95, 5}},
         {{25, 50}, {5, 95}, {5, 5}}},
        {"radial 50% from the top, counter-clockwise",
         M::Radial360,
         0,
         0.5f,
         false,
         {{25, 50}, {5, 95}},
         {{75, 50}, {95, 95}}},
        {"radial 25% from the top, clockwise",
         M::Radial360,
         0,
         0.25f,
         true,
         {{75, 75}},
         {{75, 25}, {25, 25}, {25, 75}}},
        {"radial 75% from the left, clockwise",
         M::Radial360,
         3,
         0.75f,
         true,
         {{25, 75}, {75, 75}, {75, 25}},
         {{25, 25}}},
        {"empty", M::Radial360, 0, 0, true, {}, {{75, 50}, {25, 50}}},
    };
    auto& sr = Add(100, 100, Plain(100, 100));
    sr.SetDrawMode(SpriteRenderer::DrawMode::Filled);
    for (const FillCase& c : cases) {
        // One renderer serves all cases, so all four settings are written each time; any left out
        // would carry over from the case before.
        sr.SetFillMethod(c.method);
        sr.SetFillOrigin(c.origin);
        sr.SetFillAmount(c.amount);
        sr.SetFillClockwise(c.clockwise);
        Frame();
        // The sprite's lower-left corner is at world (50, 50), hence the added 50.
        for (Vec2 p : c.filled)
            EXPECT_TRUE(rendertest::Near(World(int(50 + p.x), int(50 + p.y)), WHITE))
                << c.name << " at " << p.x << "," << p.y;
        for (Vec2 p : c.empty)
            EXPECT_TRUE(rendertest::Near(World(int(50 + p.x), int(50 + p.y)), BLACK))
                << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(SpriteRendererTest, FilledPartShowsTheMatchingPartOfThePicture) {
    // Half of the quadrant picture from the left: red over blue, green and white cut off.
    auto& sr = Add(100, 100, Quadrants(), {80, 80});
    sr.SetDrawMode(SpriteRenderer::DrawMode::Filled);
    // Neither method nor origin has been set, so this part also relies on the default being
    // horizontal from the left.
    sr.SetFillAmount(0.5f);
    Frame();
    EXPECT_WORLD(80, 120, RED);
    EXPECT_WORLD(80, 80, BLUE);
    EXPECT_WORLD(120, 120, BLACK);
    // A radial fill is a textured mesh: its picture shows through too.
    sr.SetFillMethod(SpriteRenderer::FillMethod::Radial360);
    // Again with the default origin and direction, top and clockwise: half a turn uncovers the
    // right side, green above white.
    sr.SetFillAmount(0.5f);
    Frame();
    EXPECT_WORLD(120, 120, GREEN);
    EXPECT_WORLD(120, 80, WHITE);
    EXPECT_WORLD(80, 120, BLACK);
}

TEST_F(SpriteRendererTest, SlicedKeepsItsBordersAndStretchesTheMiddle) {
    // 30 x 30: a 10-pixel red frame around green.
    Image image(30, 30, R8);
    // Rows and columns 10 to 19, which leaves the red frame 10 pixels wide on all sides.
    image.FillRect(10, 10, 10, 10, G8);
    auto& o = Object("panel", 100, 100);
    // The last argument gives the four borders, 10 pixels each. They have to match the red frame
    // for the samples below to make sense.
    auto& sr = o.AddComponent<SpriteRenderer>(
        Sprite::Create(Texture::FromImage(std::move(image)), {}, {0.5f, 0.5f}, 1, {10, 10, 10, 10}));
    sr.SetDrawMode(SpriteRenderer::DrawMode::Sliced);
    sr.SetSize(Vec2{150, 60});  // world 25..175 x 70..130
    Frame();
    EXPECT_WORLD(30, 100, RED);
    // Stretched as a whole, the picture would be 5 times as wide and its red border would reach
    // from 25 to 75. With fixed borders red ends at 35, so 37 and 163 are green. By height the
    // factor would be 2 and red would start at 110 near the top, so green at 117 proves the same.
    EXPECT_WORLD(37, 100, GREEN) << "the left border stays 10 wide";
    EXPECT_WORLD(100, 100, GREEN);
    EXPECT_WORLD(163, 100, GREEN);
    EXPECT_WORLD(170, 100, RED);
    EXPECT_WORLD(100, 75, RED);
    EXPECT_WORLD(100, 125, RED);
    EXPECT_WORLD(100, 117, GREEN);
    EXPECT_WORLD(23, 100, BLACK);

    // Smaller than two borders: the borders shrink together, no middle left.
    sr.SetSize(Vec2{10, 10});
    Frame();
    // Two borders of 10 do not fit into 10 units, so each gets 5 and they meet at the sampled
    // centre.
    EXPECT_WORLD(100, 100, RED);
}

TEST_F(SpriteRendererTest, TiledRepeatsThePictureAndCutsTheLastOne) {
    // 20 x 20: left half red, right half blue.
    Image image(20, 20, R8);
    image.FillRect(10, 0, 10, 20, B8);
    // Pivot (0, 0) makes the strip, and with it the first tile, start exactly at the object's
    // position.
    auto& sr = Object("strip", 20, 100)
                   .AddComponent<SpriteRenderer>(
                       Sprite::Create(Texture::FromImage(std::move(image)), {}, {0, 0}, 1));
    sr.SetDrawMode(SpriteRenderer::DrawMode::Tiled);
    sr.SetSize(Vec2{50, 40});  // world 20..70 x 100..140: 2.5 tiles across, 2 up
    Frame();
    // The two whole tiles cover 20..40 and 40..60. Offsets 5 and 15 hit the middle of the red and
    // the blue half, and height 130 is in the second row.
    for (int tile = 0; tile < 2; ++tile) {
        EXPECT_WORLD(20 + 20 * tile + 5, 110, RED) << tile;
        EXPECT_WORLD(20 + 20 * tile + 15, 110, BLUE) << tile;
        EXPECT_WORLD(20 + 20 * tile + 15, 130, BLUE) << tile;
    }
    // The third tile starts at 60 and is cut at 70. Had the whole picture been squeezed into those
    // 10 units, blue would start at 65.
    EXPECT_WORLD(65, 110, RED) << "the half tile shows the picture's left half";
    EXPECT_WORLD(72, 110, BLACK);
}

// Needs real files but no renderer, so it builds on the plain world fixture.
class SpriteAssetTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        folder_ = DataDir() + "/assets";
        std::filesystem::create_directories(folder_ + "/Sprites");
        Image image(48, 24, Rgba8{10, 20, 30, 255});
        const PngResult png = ImageCodec::EncodePng(image);
        ASSERT_TRUE(png);
        // The temporary stream closes at the end of the statement, so the picture is complete on
        // disk before anything loads it. Binary mode keeps the PNG bytes unchanged.
        std::ofstream(folder_ + "/Sprites/tile.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
        // The file exists and has the right ending but cannot be decoded, a different failure from
        // a missing one.
        std::ofstream(folder_ + "/Sprites/broken.png") << "not a picture";
        // Names passed to Load are relative to this folder and leave off .png.
        Resources::SetSearchPaths({folder_});
    }
    std::string folder_;
};

TEST_F(SpriteAssetTest, LoadsByNameOnceAndReportsMissingOnes) {
    const Sprite a = Sprite::Load("Sprites/tile");
    ASSERT_TRUE(a.Valid());
    EXPECT_EQ(a.Name(), "Sprites/tile");
    EXPECT_EQ(a.GetRect(), (Rect{0, 0, 48, 24}));
    EXPECT_EQ(a.Size(), (Vec2{0.48f, 0.24f}));  // 100 pixels per unit by default
    EXPECT_EQ(a.GetTexture().Pixels().At(3, 3), (Rgba8{10, 20, 30, 255}));
    // Other units and another pivot give a different sprite over the same texture, so the size is
    // now 48 / 1 by 24 / 1. The cache still counts one entry because it holds the picture and not
    // these settings.
    const Sprite b = Sprite::Load("Sprites/tile", 1, {0, 1});
    EXPECT_EQ(a.GetTexture(), b.GetTexture()) << "read once, shared";
    EXPECT_EQ(b.Size(), (Vec2{48, 24}));
    EXPECT_EQ(b.Pivot(), (Vec2{0, 1}));
    EXPECT_EQ(Sprite::CacheSize(), 1u);

    EXPECT_FALSE(Sprite::Load("Sprites/missing"));
    EXPECT_FALSE(Sprite::Load("Sprites/broken"));
    EXPECT_FALSE(Sprite::Load("Sprites/broken"));
    // The failure has to be remembered after the first attempt, or the second Load would log it
    // again.
    EXPECT_EQ(LogLines().Count("Sprites/broken"), 1u) << "a bad picture is reported once";
    EXPECT_TRUE(LogLines().Contains("Sprites/missing"));

    auto& sr = GameObject::Create("s").AddComponent<SpriteRenderer>();
    EXPECT_TRUE(sr.SetSprite("Sprites/tile"));
    EXPECT_FALSE(sr.SetSprite("Sprites/missing"));
    // A failed SetSprite clears the sprite set just before instead of keeping it, so the old
    // picture does not stay on screen under a wrong name.
    EXPECT_FALSE(sr.GetSprite().Valid());
}

}  // namespace
