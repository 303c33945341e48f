/*
 * Checks two components that each hold a show clip and a hide clip: the times they report, and
 * which clip they hand to an animation player. The tests read the results straight after each call
 * and run no frames.
 */
#include <gtest/gtest.h>

#include "game/screens/PopupMotion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "tests/support/WorldFixture.h"

namespace {

using PopupMotionTest = testsupport::WorldFixture;

// The curve rises from alpha 0 at time 0 to alpha 1 at `length`, so the last key of a 0.25 clip
// sits at 0.25.
engine::ClipPtr Clip(const char* name, float length) {
    return engine::AnimationClip::Builder(name).Length(length).Alpha("", {{0, 0}, {length, 1}}).Build();
}

TEST_F(PopupMotionTest, TimesFollowTheClips) {
    auto& object = engine::GameObject::Create("Popup");
    auto& popup = object.AddComponent<Nuvo::Keyrun::PopupMotion>();
    auto& screen = object.AddComponent<Nuvo::Keyrun::TransactionAnimationScene>();
    EXPECT_EQ(popup.TimeToHide(), 0.0f);
    EXPECT_EQ(screen.TimeToShow(), 0.0f);
    popup.animationShow = screen.animationShow = Clip("show", 0.25f);
    popup.animationHide = screen.animationHide = Clip("hide", 0.4f);
    // The popup still reports 0 with a 0.25 show clip assigned, while the screen reports 0.25.
    EXPECT_EQ(popup.TimeToShow(), 0.0f);
    EXPECT_FLOAT_EQ(popup.TimeToHide(), 0.4f);
    EXPECT_FLOAT_EQ(screen.TimeToShow(), 0.25f);
    EXPECT_FLOAT_EQ(screen.TimeToHide(), 0.4f);
}

TEST_F(PopupMotionTest, PlaysTheShowThenTheHideClip) {
    auto& object = engine::GameObject::Create("Popup");
    auto& animation = object.AddComponent<engine::Animation>();
    auto& motion = object.AddComponent<Nuvo::Keyrun::PopupMotion>();
    motion.PlayShow();  // no animation component: nothing happens
    motion.animationController = &animation;
    motion.animationShow = Clip("show", 0.25f);
    motion.animationHide = Clip("hide", 0.4f);
    motion.PlayShow();
    EXPECT_EQ(animation.Clip(), motion.animationShow);
    EXPECT_TRUE(animation.IsPlaying());
    // No frame has run, so the show clip is still playing and the hide clip must replace it.
    motion.PlayHide();
    EXPECT_EQ(animation.Clip(), motion.animationHide);
    EXPECT_TRUE(animation.IsPlaying());
}

}  // namespace
