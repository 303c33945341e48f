/*
 * Checks overlap and ray queries against box colliders, and the mapping between screen and world
 * positions that turns a touch into such a query. A test places boxes with Box(), runs a query and
 * passes the hits to Names(), which flattens them to one string, so a single comparison covers
 * both which boxes were hit and their order. Among equally near hits the order depends on when the
 * colliders were made, so the sequence of Box() calls is part of a test's setup. The closing tests
 * tie the two halves together by sending a screen position through the view and into a ray.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/OrthoView.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/render/ViewTransform.h"
#include "tests/support/WorldFixture.h"

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::Vec2;

namespace {

constexpr int TILE_LAYER = 11;
constexpr int BACKGROUND_LAYER = 12;
// A mask holds one bit per layer, 1 << layer: 1 << 11 is 2048 and 1 << 12 is 4096. Changing a
// layer number above means changing its mask here too.
constexpr uint32_t TILE_MASK = 2048;
constexpr uint32_t BACKGROUND_MASK = 4096;

class Physics2DTest : public testsupport::WorldFixture {
protected:
    // A box of this size centred at (x, y) on a layer.
    static BoxCollider2D& Box(const std::string& name, float x, float y, Vec2 size = {2, 2}, int layer = 0,
                              GameObject* parent = nullptr) {
        auto& o = GameObject::Create(name, parent);
        o.SetLayer(layer);
        // The position is local, so with a parent x and y are scaled and moved by it; without one
        // they are world coordinates.
        o.SetLocalPosition({x, y, 0});
        return o.AddComponent<BoxCollider2D>(size);
    }

    // Keeps the order of the hits, so comparing the result also tests sorting. No hits give an
    // empty string.
    static std::string Names(const std::vector<BoxCollider2D*>& hits) {
        std::string out;
        for (auto* c : hits) out += (out.empty() ? "" : " ") + c->GetGameObject().Name();
        return out;
    }
    static std::string Names(const std::vector<engine::RaycastHit2D>& hits) {
        std::string out;
        for (auto& h : hits) out += (out.empty() ? "" : " ") + h.collider->GetGameObject().Name();
        return out;
    }
};

}  // namespace

TEST_F(Physics2DTest, LayerMasksSelectColliders) {
    Box("tile", 0, 0, {2, 2}, TILE_LAYER);
    Box("background", 0, 0, {20, 20}, BACKGROUND_LAYER);
    // Layer 31 uses the top bit of the 32-bit mask, which a signed shift or comparison could get
    // wrong.
    Box("high", 0, 0, {2, 2}, 31);
    struct Case {
        uint32_t mask;
        const char* all;    // every collider under the point, top first
        const char* first;  // the ray's hit
    };
    // Where several boxes match, the one made last comes first. Mask 0 selects no layer, and mask
    // 1 selects layer 0, on which this test puts nothing.
    const Case cases[] = {
        {TILE_MASK, "tile", "tile"},
        {BACKGROUND_MASK, "background", "background"},
        {TILE_MASK | BACKGROUND_MASK, "background tile", "background"},
        {Physics2D::LayerBit(31), "high", "high"},
        {Physics2D::ALL_LAYERS, "high background tile", "high"},
        {0, "", ""},
        {1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(Physics2D::OverlapPoint({0.5f, 0.5f}, c.mask)), c.all) << "mask " << c.mask;
        const auto hit = Physics2D::Raycast({0.5f, 0.5f}, {0, 0}, 100, c.mask);
        // A missed ray converts to false, and its collider must not be read then, hence the test
        // before the name is taken.
        EXPECT_EQ(hit ? hit.collider->GetGameObject().Name() : "", c.first) << "mask " << c.mask;
    }
    // The small boxes reach only 1 unit from the centre and the background reaches 10, so (5, 5)
    // lies in the background alone.
    EXPECT_EQ(Names(Physics2D::OverlapPoint({5, 5}, Physics2D::ALL_LAYERS)), "background");
    // Shifting a 32-bit value by 32 or by a negative count is undefined in C++, so such layers
    // have to give an empty mask without reaching the shift.
    EXPECT_EQ(Physics2D::LayerBit(32), 0u);
    EXPECT_EQ(Physics2D::LayerBit(-1), 0u);
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOnActiveObjectsCount) {
    auto& disabled = Box("disabled", 0, 0);
    disabled.SetEnabled(false);
    auto& inactive = Box("inactive", 0, 0);
    inactive.GetGameObject().SetActive(false);
    auto& parent = GameObject::Create("parent");
    Box("child of inactive", 0, 0, {2, 2}, 0, &parent);
    parent.SetActive(false);
    auto& destroyed = Box("destroyed", 0, 0);
    GameObject::Destroy(destroyed.GetGameObject());
    auto& removed = Box("removed component", 0, 0);
    GameObject::Destroy(static_cast<engine::Component&>(removed));
    Box("live", 0, 0);

    // No frame has run since the Destroy calls, so this shows that queries skip a destroyed object
    // or component at once, before it is really gone.
    EXPECT_EQ(Names(Physics2D::OverlapPoint({0, 0})), "live");
    EXPECT_EQ(Names(Physics2D::RaycastAll({-10, 0}, {1, 0})), "live");

    RunFrames(1);  // destruction happens at the end of the frame
    // Six boxes were made and two destroyed. The four left include the disabled one and the two on
    // inactive objects: the count covers colliders that queries ignore. The references destroyed
    // and removed must not be used from here on.
    EXPECT_EQ(Physics2D::ColliderCount(), 4u);

    disabled.SetEnabled(true);
    inactive.GetGameObject().SetActive(true);
    parent.SetActive(true);
    // Newest first by creation, although the three were switched back on in another order.
    EXPECT_EQ(Names(Physics2D::OverlapPoint({0, 0})), "live child of inactive inactive disabled");
}

TEST_F(Physics2DTest, BoxFollowsPositionOffsetAndScale) {
    auto& root = GameObject::Create("root");
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalScale({2, 3, 1});
    auto& box = Box("box", 1, 1, {2, 2}, 0, &root);  // world centre (12, 3), scale (2, 3)
    box.SetOffset({1, -1});                          // centre (14, 0)
    // The offset is scaled with the box: (1, -1) times (2, 3) moves the centre by (2, -3), from
    // (12, 3) to (14, 0). The size becomes 4 by 6, and the rect starts at its lowest corner, (14 -
    // 2, 0 - 3).
    EXPECT_EQ(box.WorldRect(), (engine::Rect{12, -3, 4, 6}));
    EXPECT_EQ(Physics2D::OverlapPoint({12, -3}).size(), 1u) << "edges count";
    EXPECT_EQ(Physics2D::OverlapPoint({16, 3}).size(), 1u);
    EXPECT_TRUE(Physics2D::OverlapPoint({11.9f, 0}).empty());
    EXPECT_TRUE(Physics2D::OverlapPoint({14, 3.1f}).empty());

    root.SetLocalScale({-2, 3, 1});  // a mirrored parent: the box still has a positive size
    // Multiplying by the raw scale would give a width of -4, and no point lies inside such a rect.
    // The last check takes its point from the rect itself, so it tests that the query and
    // WorldRect() agree.
    const auto r = box.WorldRect();
    EXPECT_FLOAT_EQ(r.w, 4);
    EXPECT_FLOAT_EQ(r.h, 6);
    EXPECT_EQ(Physics2D::OverlapPoint(r.Center()).size(), 1u);
}

TEST_F(Physics2DTest, RaycastReturnsNearestFirstWithinDistance) {
    // Made far to near so that creation order cannot explain the result.
    Box("far", 20, 0);
    Box("middle", 10, 0);
    Box("near", 5, 0);
    Box("off the ray", 10, 10);

    const auto hits = Physics2D::RaycastAll({0, 0}, {3, 0});  // direction need not be unit length
    EXPECT_EQ(Names(hits), "near middle far");
    ASSERT_EQ(hits.size(), 3u);
    // Distance is in world units, not in multiples of the direction: the near box spans x 4 to 6,
    // so the answer is 4, where an unscaled direction of length 3 would give 4/3.
    EXPECT_FLOAT_EQ(hits[0].distance, 4);
    EXPECT_EQ(hits[0].point, (Vec2{4, 0}));
    // The normal belongs to the face the ray enters and points back against the ray.
    EXPECT_EQ(hits[0].normal, (Vec2{-1, 0}));
    EXPECT_FLOAT_EQ(hits[1].distance, 9);
    EXPECT_FLOAT_EQ(hits[2].distance, 19);

    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 9)), "near middle")
        << "a hit at exactly the limit counts";
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 8.9f)), "near");
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {-1, 0})), "") << "boxes behind the origin are missed";
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider->GetGameObject().Name(), "near");
    // The closest face is 4 away, beyond the limit of 3, so the returned hit tests false.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3));

    // A ray straight down into the box at (10, 10) through its top face.
    const auto diag = Physics2D::Raycast({10, 15}, {0, -1}, 100);
    ASSERT_TRUE(diag);
    EXPECT_EQ(diag.collider->GetGameObject().Name(), "off the ray");
    // The box's top face is at y = 11, 4 below the start at y = 15.
    EXPECT_FLOAT_EQ(diag.distance, 4);
    EXPECT_EQ(diag.normal, (Vec2{0, 1}));

    // Starting inside a box: hit at distance 0 at the origin.
    const auto inside = Physics2D::RaycastAll({10.5f, 0}, {1, 0});
    // The middle box spans x 9 to 11 and so contains the start; the near box ends at x = 6, behind
    // it.
    EXPECT_EQ(Names(inside), "middle far");
    EXPECT_FLOAT_EQ(inside[0].distance, 0);
    EXPECT_EQ(inside[0].point, (Vec2{10.5f, 0}));
}

TEST_F(Physics2DTest, ZeroDirectionTestsThePointOnly) {
    Box("tile", 0, 0, {2, 2}, TILE_LAYER);
    Box("beside", 3, 0, {2, 2}, TILE_LAYER);
    // The length of 100 has no effect without a direction. The boxes span x -1 to 1 and 2 to 4, so
    // 0.5 is inside the first and 1.5, below, is in the gap.
    EXPECT_EQ(Names(Physics2D::RaycastAll({0.5f, 0}, {0, 0}, 100, TILE_MASK)), "tile");
    EXPECT_EQ(Names(Physics2D::RaycastAll({1.5f, 0}, {0, 0}, 100, TILE_MASK)), "") << "between the boxes";
}

TEST_F(Physics2DTest, EquallyNearHitsPutTheLaterColliderFirst) {
    // The sizes 4, 2 and 6 are neither rising nor falling, so sorting by size could not produce
    // the expected order.
    auto& first = Box("first", 0, 0, {4, 4});
    Box("second", 0, 0, {2, 2});
    Box("third", 0, 0, {6, 6});
    EXPECT_EQ(Names(Physics2D::OverlapPoint({0, 0})), "third second first");
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {0, 0})), "third second first");
    // Creation order decides, not when a collider was last enabled.
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).collider->GetGameObject().Name(), "third");
    // Along a ray distance comes first; two boxes entered at the same distance: the later one first.
    Box("a", 11, 0, {2, 2});
    Box("b", 12, 0, {4, 2});  // same left face as "a", at x = 10
    // From x = -10 the left faces are at distance 7 for third, 8 for first, 9 for second and 20
    // for both a and b. Only that last tie is settled by creation order.
    EXPECT_EQ(Names(Physics2D::RaycastAll({-10, 0}, {1, 0})), "third first second b a");
}

TEST_F(Physics2DTest, ScreenToWorldMapsTouchesIntoTheView) {
    // The 10 is half the height. The width follows from the screen's shape: 10 * 540 / 960 = 5.625
    // to each side, so the left edge is at 100 - 5.625 = 94.375.
    const engine::OrthoView view{{100, 50}, 10, {540, 960}};  // 20 units tall, 11.25 wide
    EXPECT_FLOAT_EQ(view.HalfWidth(), 5.625f);
    struct Case {
        Vec2 screen, world;
    };
    const Case cases[] = {
        {{0, 0}, {94.375f, 40}},       // bottom-left corner
        {{540, 960}, {105.625f, 60}},  // top-right corner
        {{270, 480}, {100, 50}},       // centre
        {{540, 0}, {105.625f, 40}},
    };
    for (const auto& c : cases) {
        const Vec2 w = engine::ScreenToWorld(view, c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
        // One world unit covers 960 / 20 = 48 pixels, so a small error in the world position grows
        // by that factor on the way back; the tolerance is wider for it.
        const Vec2 back = engine::WorldToScreen(view, w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
    }
    // The renderer's orthographic transform draws world points where touches find them (its pixels are
    // y down, screen positions y up).
    const auto t = engine::ViewTransform::Ortho(view.WorldRect(), view.screenSize.x, view.screenSize.y);
    for (Vec2 world : {Vec2{95, 41}, Vec2{103, 58}, Vec2{100, 50}}) {
        const Vec2 px = t.Apply(world);
        const Vec2 screen = engine::WorldToScreen(view, world);
        EXPECT_NEAR(screen.x, px.x, 1e-3);
        // For example, world y 41 is 1 unit above the bottom edge: 48 pixels up on the screen, and
        // 960 - 48 = 912 down in the renderer.
        EXPECT_NEAR(screen.y, view.screenSize.y - px.y, 1e-3);
    }
}

TEST_F(Physics2DTest, TouchThroughViewHitsTheBoxUnderIt) {
    const engine::OrthoView view{{0, 0}, 960, {540, 960}};  // world units twice the pixels
    Box("tile", 200, -400, {272, 480}, TILE_LAYER);
    // At 2 units per pixel this is (270 + 100, 480 - 200) = (370, 280), which the next line maps
    // back into the box.
    const Vec2 under = engine::WorldToScreen(view, {200, -400});
    const auto hit = Physics2D::Raycast(engine::ScreenToWorld(view, under), {0, 0}, 100, TILE_MASK);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "tile");
    // Pixel (10, 950) maps to world (-520, 940), far outside the box, which spans x 64 to 336 and
    // y -640 to -160.
    EXPECT_FALSE(Physics2D::Raycast(engine::ScreenToWorld(view, {10, 950}), {0, 0}, 100, TILE_MASK));
}
