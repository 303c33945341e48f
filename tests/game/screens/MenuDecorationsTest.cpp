/*
 * Checks the menu's scenery, wandering ghost, platform hiding and version text on objects built by
 * hand, without booting the game. Where a component reads its fields as it wakes or is enabled, a
 * test creates its object inactive, fills the fields and only then activates it. Time passes only
 * through counted frames, so each wait places a check before, during or after a glide. The ghost
 * draws its waits and targets from static functions, which the tests replace to make its course
 * predictable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "game/foundation/TrackedBundleVersion.h"
#include "game/screens/ControllPump.h"
#include "game/screens/GhostMoveControll.h"
#include "game/screens/HideObjectInPlatform.h"
#include "game/screens/ParallaxBackground.h"
#include "game/screens/ParallaxHelper.h"
#include "game/screens/VersionLabel.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TweenPosition.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::ControllPump;
using Nuvo::Keyrun::GhostMoveControll;
using Nuvo::Keyrun::ParallaxBackground;
using Nuvo::Keyrun::ParallaxHelper;

class MenuDecorationsTest : public testsupport::WorldFixture {
protected:
    void TearDown() override {
        // The screen size is static state that Background() overrides, so it is cleared here,
        // before the world goes, to keep one test's size out of the next.
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }
    // Seconds become frames at 60 a second, rounded to the nearest: 0.85 s is 51 frames. Without
    // the added half, a product just under a whole number would lose a frame to the cast.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // A background between -100 and 300 with a pump; built inactive so the limits are set before Awake.
    ParallaxBackground& Background(engine::Vec2 screen) {
        // Set before the background wakes, because the first limit is adjusted to the screen's
        // shape at that point.
        ui::Canvas::SetScreenSize(screen);
        auto& root = GameObject::Create("Parallax");
        root.SetActive(false);
        auto& parallax = root.AddComponent<ParallaxBackground>();
        parallax.moveLimit = {-100, 300};
        parallax.background = &GameObject::Create("Background", &root);
        auto& pumpObject = GameObject::Create("Pump", &root);
        auto& tween = pumpObject.AddComponent<ui::TweenPosition>();
        tween.from = {0, 0, 0};
        tween.to = {0, 50, 0};
        tween.duration = 0.2f;
        auto& pump = pumpObject.AddComponent<ControllPump>();
        pump.tweenPos = &tween;
        parallax.pump = &pump;
        root.SetActive(true);
        return parallax;
    }
    static float Y(const ParallaxBackground& p) { return p.background->LocalPosition().y; }
};

TEST_F(MenuDecorationsTest, WiderScreensPushTheFirstLimit) {
    struct Case {
        engine::Vec2 screen;
        float first;
    };
    // The limit grows only on screens wider than 9:16 (0.5625). 720x1600 is 0.45 and keeps -100,
    // while 1440x1920 is 0.75, which scales it by 1.333 to about -133.3. The second limit stays at
    // 300 in each case.
    const Case cases[] = {{{1080, 1920}, -100}, {{720, 1600}, -100}, {{1440, 1920}, -100 * (0.75f / 0.5625f)}};
    for (const auto& c : cases) {
        auto& parallax = Background(c.screen);
        EXPECT_NEAR(parallax.moveLimit[0], c.first, 1e-3) << c.screen.x;
        EXPECT_FLOAT_EQ(parallax.moveLimit[1], 300);
        GameObject::Destroy(parallax.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(MenuDecorationsTest, MappingMovesTheBackgroundAndShowsThePumpNearTheFirstLimit) {
    auto& parallax = Background({1080, 1920});
    struct Case {
        float percent, y;
        bool pump;
    };
    // The limits span 400, so 0.0125 gives -100 + 400 * 0.0125 = -95. Values outside 0 to 1 are
    // clamped: 2 lands on 300 and -1 on -100. The pump is still shown at 0.0125 and gone at 0.1.
    // The final case must hide it, because the tween's direction is checked after the loop.
    const Case cases[] = {{0, -100, true}, {0.0125f, -95, true}, {0.1f, -60, false},
                          {2, 300, false}, {-1, -100, true}, {0.5f, 100, false}};
    for (const auto& c : cases) {
        parallax.MapMovement(c.percent, false, 0);
        EXPECT_FLOAT_EQ(Y(parallax), c.y) << c.percent;
        EXPECT_EQ(parallax.isShowPump, c.pump) << c.percent;
    }
    // The pump's tween follows: forward when shown, reverse when hidden.
    EXPECT_FALSE(parallax.pump->tweenPos->Forward());

    // Smoothly: in-cubic, so the first half of the time covers less than half of the way.
    parallax.MapMovement(0, false, 0);
    parallax.MapMovement(1, true, 0.8f);
    // Halfway through the 0.8 s, in-cubic has covered 0.5 cubed, or 0.125, of the 400: about -50,
    // well short of the midpoint at 100.
    Wait(0.4);
    EXPECT_GT(Y(parallax), -100);
    EXPECT_LT(Y(parallax), 100);
    // A new move replaces the running one.
    parallax.MapMovement(0.25f, true, 0.8f);
    // Longer than the new move's 0.8 s, so the background rests at its target, -100 + 400 * 0.25 =
    // 0, and not at the 300 of the replaced move.
    Wait(0.9);
    EXPECT_FLOAT_EQ(Y(parallax), 0);
}

TEST_F(MenuDecorationsTest, HelperGlidesFirstThenFollowsTheScrollBar) {
    auto& parallax = Background({1080, 1920});
    auto& holder = GameObject::Create("List");
    holder.SetActive(false);
    auto& bar = holder.AddComponent<ui::ProgressBar>();
    // Half of the range puts the background at 100. The bar has its value before the holder is
    // activated, so the opening glide already has that target.
    bar.SetValue(0.5f);
    auto& helper = holder.AddComponent<ParallaxHelper>();
    helper.scrollBarForObject = &bar;
    holder.SetActive(true);
    RunFrames(1);
    // While the opening glide runs, the helper does not copy the bar, which would cut the glide
    // short.
    EXPECT_FALSE(helper.shouldUpdate);
    Wait(0.85);
    EXPECT_TRUE(helper.shouldUpdate);
    EXPECT_FLOAT_EQ(Y(parallax), 100);
    bar.SetValue(1);
    RunFrames(2);
    EXPECT_FLOAT_EQ(Y(parallax), 300);
    holder.SetActive(false);
    EXPECT_FALSE(helper.shouldUpdate);
    // With the list disabled its bar no longer drives the shared background, which stays at 300
    // instead of returning to -100.
    bar.SetValue(0);
    RunFrames(2);
    EXPECT_FLOAT_EQ(Y(parallax), 300);
}

TEST_F(MenuDecorationsTest, GhostWaitsTurnsAndGlidesToAMarker) {
    // Taking the lower bound makes each wait exactly 5 s.
    GhostMoveControll::randomRange = [](float min, float) { return min; };
    int pick = 0;
    // Captured by reference, so assigning `pick` later redirects the ghost's next move without
    // installing a new function.
    GhostMoveControll::randomIndex = [&pick](int) { return pick; };
    auto& root = GameObject::Create("Field");
    auto& right = GameObject::Create("Right", &root);
    right.SetLocalPosition({200, 40, 0});
    auto& left = GameObject::Create("Left", &root);
    left.SetLocalPosition({-200, -40, 0});
    auto& sprite = GameObject::Create("Ghost", &root);
    sprite.SetActive(false);
    auto& ghost = sprite.AddComponent<GhostMoveControll>();
    ghost.dotMoves = {engine::Ref<GameObject>(&right), engine::Ref<GameObject>(&left)};
    sprite.SetActive(true);

    // The first move is due at 5 s, so the checks at 4.9 s and 5.1 s stand on either side of it.
    Wait(4.9);
    EXPECT_FALSE(ghost.onMove);
    EXPECT_FLOAT_EQ(sprite.LocalPosition().x, 0);
    Wait(0.2);
    EXPECT_TRUE(ghost.onMove);
    EXPECT_FLOAT_EQ(ghost.facingAngle, 180);  // the marker lies to the right
    // The turn shows in the sign of the x scale: angle 180 goes with a negative scale, angle 0
    // with a positive one.
    EXPECT_LT(sprite.LocalScale().x, 0);
    Wait(3);
    EXPECT_FALSE(ghost.onMove);
    EXPECT_FLOAT_EQ(sprite.LocalPosition().x, 200);
    EXPECT_FLOAT_EQ(sprite.LocalPosition().y, 40);

    // About 8.1 s have passed and the next move starts near 10 s, so the new pick is in place
    // before the ghost asks for it.
    pick = 1;
    Wait(5.1);
    EXPECT_FLOAT_EQ(ghost.facingAngle, 0);
    EXPECT_GT(sprite.LocalScale().x, 0);
    Wait(3.1);
    EXPECT_FLOAT_EQ(sprite.LocalPosition().x, -200);

    // Disabled, the chain stops.
    sprite.SetActive(false);
    pick = 0;
    // At 5 s apart, at least two more moves would start in this time and carry the ghost towards x
    // = 200 if the chain were still alive.
    Wait(12);
    EXPECT_FLOAT_EQ(sprite.LocalPosition().x, -200);
}

// Moves start 5 to 10 s apart, counted from one move's start to the next: the 3 s glide does not hold
// back the next wait.
TEST_F(MenuDecorationsTest, GhostMovesStartFiveToTenSecondsApart) {
    struct Case {
        const char* name;
        std::function<float(float, float)> range;
        float lowest, highest;  // the expected gaps between move starts
    };
    // The array copies `randomRange` before the loop replaces it, so the last case does not pick
    // up the function installed by the case before it.
    const Case cases[] = {
        {"shortest wait", [](float min, float) { return min; }, 5, 5},
        {"longest wait", [](float, float max) { return max; }, 10, 10},
        {"random waits", GhostMoveControll::randomRange, 5, 10},
    };
    for (const auto& c : cases) {
        GhostMoveControll::randomRange = c.range;
        int next = 0;
        // Alternates between the two markers, so the ghost always has a new place to glide to.
        GhostMoveControll::randomIndex = [&next](int n) { return next++ % n; };
        auto& root = GameObject::Create("Field");
        auto& a = GameObject::Create("A", &root);
        a.SetLocalPosition({300, 0, 0});
        auto& b = GameObject::Create("B", &root);
        b.SetLocalPosition({-300, 0, 0});
        auto& sprite = GameObject::Create("Ghost", &root);
        sprite.SetActive(false);
        auto& ghost = sprite.AddComponent<GhostMoveControll>();
        ghost.dotMoves = {engine::Ref<GameObject>(&a), engine::Ref<GameObject>(&b)};
        sprite.SetActive(true);

        std::vector<double> starts;
        bool moving = false;
        const double begin = engine::Time::TimeSeconds();
        while (engine::Time::TimeSeconds() - begin < 120) {
            RunFrames(1);
            // A start is the frame where `onMove` turns true. The 3 s glide ends before the
            // shortest wait of 5 s does, so the flag drops between moves and no start is missed.
            if (ghost.onMove && !moving) starts.push_back(engine::Time::TimeSeconds() - begin);
            moving = ghost.onMove;
        }
        // The longest waits give the fewest starts: at 10, 20 and so on up to 110 s, which makes
        // 11 within the 120 s.
        ASSERT_GE(starts.size(), 11u) << c.name;
        // The tolerance reaches up to the longest wait: 5 s give or take 0.05 for the shortest
        // case, no later than 10.05 s for the random one.
        EXPECT_NEAR(starts[0], c.lowest, c.highest - c.lowest + 0.05) << c.name;
        for (size_t i = 1; i < starts.size(); ++i) {
            const double gap = starts[i] - starts[i - 1];
            // Starts are seen only at frame ends, so a gap may be off by a few frames; 0.05 s is
            // three of them.
            EXPECT_GE(gap, c.lowest - 0.05) << c.name << " move " << i;
            EXPECT_LE(gap, c.highest + 0.05) << c.name << " move " << i;
        }
        // The old ghost goes before the next case installs its functions, so a single ghost draws
        // from them at a time.
        GameObject::Destroy(root);
        RunFrames(1);
    }
}

TEST_F(MenuDecorationsTest, HidesObjectsOnlyOnTheListedPlatforms) {
    struct Case {
        std::vector<engine::RuntimePlatform> platforms;
        bool hidden;
    };
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // With Android as the current platform, a list naming it hides the target, a list naming
    // another does not, and an empty list hides nothing.
    const Case cases[] = {{{engine::RuntimePlatform::Android}, true},
                          {{engine::RuntimePlatform::IPhonePlayer}, false},
                          {{}, false}};
    for (const auto& c : cases) {
        auto& target = GameObject::Create("Target");
        auto& holder = GameObject::Create("Holder");
        holder.SetActive(false);
        auto& hide = holder.AddComponent<Nuvo::Keyrun::HideObjectInPlatform>();
        hide.platformsToHide = c.platforms;
        hide.objectsToHide = {engine::Ref<GameObject>(&target)};
        holder.SetActive(true);
        // Read without running a frame: the hiding happens while the holder is being activated.
        // The target is not the holder's child, so its own active flag shows the component's
        // effect alone.
        EXPECT_EQ(!target.ActiveSelf(), c.hidden) << c.platforms.size();
    }
}

TEST_F(MenuDecorationsTest, VersionLabelReadsTheCurrentVersion) {
    auto& object = GameObject::Create("Version");
    auto& label = object.AddComponent<ui::Label>();
    // The object is already active here, so the label is linked only after the component was
    // added; the text is expected once a frame has run.
    object.AddComponent<Nuvo::VersionLabel>().lbVersion = &label;
    RunFrames(1);
    EXPECT_EQ(label.Text(), "v" + TrackedBundleVersion::Current().GetVersionString());
}

}  // namespace
