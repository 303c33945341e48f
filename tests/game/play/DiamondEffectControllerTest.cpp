/*
 * Checks pictures that fly from their resting place to a counter, one per PlayEffect call, then
 * hide and go back to rest. The fixture builds a controller with two pictures under a canvas and a
 * clip whose playing shows that a flight began. Tests advance in frames of 0.05 s and compare
 * places in canvas space, except for one case built from plain world objects. Calls share the
 * pictures, so a flight still running decides which picture the next call gets.
 */
#include "game/play/DiamondEffectController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Nuvo::Keyrun::DiamondEffectController;
using engine::Vec2;
using engine::Vec3;

float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

class DiamondEffectControllerTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& canvas = MakeCanvas();
        // The counter sits in the top-right corner; the pictures rest in a group left of the middle.
        auto& counter = Make<ui::Widget>(canvas, "Counter", {-60, -60}, {80, 80});
        counter.SetAnchor({1, 1});
        target = &counter;
        anm = &counter.GetGameObject().AddComponent<engine::Animation>();
        // Off, so that a playing clip can come from PlayEffect alone.
        anm->SetPlayAutomatically(false);
        anm->AddClip(engine::AnimationClip::Builder("Pulse").Length(1).Scale("", {{0, {1, 1, 1}}, {1, {1, 1, 1}}}).Build());
        auto& group = Make<ui::Widget>(canvas, "Group", {-200, 0}, {10, 10});
        effect = &DiamondEffectController::Create(group, counter.GetGameObject(), anm, 2);
        effect->anmTopClip = "Pulse";
    }
    engine::GameObject& Picture(int i) const { return *effect->listDiamondIMG[size_t(i)].Get(); }
    // Local positions cannot be compared here: the pictures sit in a group left of the middle,
    // while the target hangs from the top-right corner. The frame's origin puts both in one space.
    Vec2 CanvasPlace(const engine::GameObject& o) const { return ui::Widget::FrameOf(o).origin; }

    ui::Widget* target = nullptr;
    engine::Animation* anm = nullptr;
    DiamondEffectController* effect = nullptr;
};

TEST_F(DiamondEffectControllerTest, FirstFreePictureFliesToTheCounterThenRestsHidden) {
    ASSERT_EQ(DiamondEffectController::Instance(), effect) << "the scene's controller is the singleton";
    const Vec2 goal = CanvasPlace(target->GetGameObject());
    const Vec2 rest = CanvasPlace(Picture(0));
    EXPECT_FALSE(Picture(0).ActiveSelf());

    // Where the tile was does not matter: the picture starts from where it rests.
    effect->PlayEffect({300, -700, 0});
    EXPECT_TRUE(Picture(0).ActiveSelf());
    EXPECT_FALSE(Picture(1).ActiveSelf());
    EXPECT_TRUE(anm->IsPlaying("Pulse"));
    RunFrames(1, 0.05);
    // The flight eases in: its first 0.05 s covers less than 2 % of the way, where an even speed
    // over 0.7 s would cover about 7 %.
    EXPECT_LT(Distance(CanvasPlace(Picture(0)), rest), Distance(rest, goal) * 0.02f);

    RunFrames(7, 0.05);  // 0.4 s: on its way
    const Vec2 half = CanvasPlace(Picture(0));
    EXPECT_GT(Distance(half, rest), 50);
    EXPECT_GT(Distance(half, goal), 50);
    RunFrames(6, 0.05);  // 0.7 s: nearly there
    EXPECT_LT(Distance(CanvasPlace(Picture(0)), goal), Distance(rest, goal) * 0.05f);
    EXPECT_TRUE(Picture(0).ActiveSelf());

    RunFrames(2, 0.05);  // 0.8 s
    EXPECT_FALSE(Picture(0).ActiveSelf());
    EXPECT_EQ(Picture(0).LocalPosition(), (Vec3{1, 1, 1}));
    EXPECT_EQ(effect->FlightsRunning(), 0);
}

TEST_F(DiamondEffectControllerTest, EachFlightTakesAnotherPictureAndNoneFreeDoesNothing) {
    effect->PlayEffect({});
    RunFrames(4, 0.05);
    effect->PlayEffect({});
    EXPECT_TRUE(Picture(1).ActiveSelf());
    EXPECT_EQ(effect->FlightsRunning(), 2);
    const Vec3 first = Picture(0).LocalPosition();
    // Stopped by hand, or the clip started by the earlier calls could still be playing and hide
    // whether the third call starts it.
    anm->Stop();
    effect->PlayEffect({});  // both in flight
    EXPECT_EQ(effect->FlightsRunning(), 2);
    EXPECT_FALSE(anm->IsPlaying()) << "no flight, no animation";
    EXPECT_EQ(Picture(0).LocalPosition(), first);

    // The first lands, and is free again for the next diamond.
    RunFrames(13, 0.05);
    EXPECT_FALSE(Picture(0).ActiveSelf());
    EXPECT_TRUE(Picture(1).ActiveSelf());
    effect->PlayEffect({});
    EXPECT_TRUE(Picture(0).ActiveSelf());
}

TEST_F(DiamondEffectControllerTest, OutsideACanvasThePictureFliesToTheTargetsWorldPosition) {
    auto& root = engine::GameObject::Create("World");
    auto& goal = engine::GameObject::Create("Goal");
    goal.SetPosition({5, 8, 0});
    // No animation or clip is assigned, so this also covers a controller that has neither.
    auto& world = root.AddComponent<DiamondEffectController>();
    auto& picture = engine::GameObject::Create("Picture", &root);
    picture.SetLocalPosition({1, 1, 1});
    picture.SetActive(false);
    world.listDiamondIMG.push_back(&picture);
    world.tagetTranform = &goal;
    world.PlayEffect({});
    RunFrames(14, 0.05);  // 0.7 s
    EXPECT_NEAR(picture.Position().x, 5, 0.3f);
    EXPECT_NEAR(picture.Position().y, 8, 0.3f);
    EXPECT_TRUE(picture.ActiveSelf());
    RunFrames(2, 0.05);
    EXPECT_FALSE(picture.ActiveSelf());
    EXPECT_EQ(picture.LocalPosition(), (Vec3{1, 1, 1}));
}

TEST_F(DiamondEffectControllerTest, APictureDestroyedInFlightEndsItQuietly) {
    effect->PlayEffect({});
    RunFrames(3, 0.05);
    // Destroyed 0.15 s into its flight. The 20 frames after it run well past the normal landing,
    // so a flight count of 0 shows that the flight ended instead of hanging.
    engine::GameObject::Destroy(Picture(0));
    RunFrames(20, 0.05);
    EXPECT_EQ(effect->FlightsRunning(), 0);
    effect->PlayEffect({});
    // The destroyed picture's entry keeps its place in the list, so index 1 still means the second
    // picture.
    EXPECT_TRUE(Picture(1).ActiveSelf()) << "the one left flies";
}

}  // namespace
