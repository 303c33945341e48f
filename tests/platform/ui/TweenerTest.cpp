/*
 * Drives position, alpha, scale and colour tweens on one image through simulated 0.1 s frames and
 * checks the values they write to it. A test adds a tween to the image's object, sets its range
 * and duration, starts it and runs a counted number of frames. The expected values follow from
 * frames times STEP divided by the duration.
 */
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/Tweener.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec3;

// Frames of 0.1 s, so the numbers are easy to follow.
constexpr double STEP = 0.1;

class TweenerTest : public uitest::UiFixture {
protected:
    // The base SetUp installs the 540 x 960 renderer, so it runs before the canvas and image are
    // made.
    void SetUp() override {
        UiFixture::SetUp();
        image = &Make<ui::Image>(MakeCanvas(), "Bar");
    }
    void Frames(int n) { RunFrames(n, STEP); }
    float Y() const { return image->GetGameObject().LocalPosition().y; }
    // Not owned: the component belongs to its game object, so the pointer is unusable once that
    // object is destroyed.
    ui::Image* image = nullptr;
};

TEST_F(TweenerTest, PlaysForwardAndReverseFromWhereItStands) {
    auto& slide = image->GetGameObject().AddComponent<ui::TweenPosition>();
    slide.from = {0, 250, 0};
    slide.to = {0, 0, 0};
    slide.duration = 1;
    int finished = 0;
    slide.onFinished.Add([&] { ++finished; });
    slide.PlayForward();
    Frames(1);  // made between frames: it moves from the next frame on
    EXPECT_NEAR(Y(), 250 - 25, 0.01f);
    Frames(4);
    EXPECT_NEAR(Y(), 250 - 125, 0.01f);
    EXPECT_NEAR(slide.Factor(), 0.5f, 1e-4f);

    slide.PlayReverse();  // from halfway back: half the time
    Frames(1);
    // One frame takes the factor from 0.5 to 0.4, and 250 * (1 - 0.4) = 150.
    EXPECT_NEAR(Y(), 150, 0.01f);
    Frames(4);
    EXPECT_NEAR(Y(), 250, 0.01f);
    EXPECT_EQ(finished, 1) << "the reverse finished; the forward play it replaced did not";
    EXPECT_FALSE(slide.IsPlaying());
    EXPECT_FALSE(slide.Forward());

    slide.PlayForward();
    // 1.2 s for a 1 s play: the spare frames must neither overshoot nor finish a second time.
    Frames(12);
    EXPECT_NEAR(Y(), 0, 0.01f);
    EXPECT_EQ(finished, 2);
    slide.PlayForward();  // at its end already: it finishes again at once
    Frames(1);
    EXPECT_EQ(finished, 3);
}

TEST_F(TweenerTest, DelayEaseAndTimeScale) {
    auto& fade = image->GetGameObject().AddComponent<ui::TweenAlpha>();
    fade.from = 0;
    fade.to = 1;
    fade.duration = 0.5f;
    fade.delay = 0.3f;
    fade.ease = ui::Ease::InQuad;
    fade.Sample(0);
    EXPECT_EQ(image->GetAlpha(), 0);
    engine::Time::SetTimeScale(0);  // a paused game: the UI tweener runs on unscaled time
    fade.PlayForward();
    Frames(4);  // 0.3 s of delay, then 0.1 s of play
    // 0.1 s of 0.5 s is a factor of 0.2, which InQuad squares to 0.04.
    EXPECT_NEAR(image->GetAlpha(), 0.2f * 0.2f, 1e-3f);
    Frames(4);
    EXPECT_EQ(image->GetAlpha(), 1);

    fade.ignoreTimeScale = false;
    fade.delay = 0;
    fade.PlayReverse();
    Frames(3);
    EXPECT_EQ(image->GetAlpha(), 1) << "scaled time stands still";
    // The time scale is static, not part of the tween, so the test puts it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(TweenerTest, LoopsColourScaleAndPausingWithTheObject) {
    auto& pulse = image->GetGameObject().AddComponent<ui::TweenScale>();
    pulse.from = {1, 1, 1};
    pulse.to = {2, 2, 1};
    pulse.duration = 0.4f;
    pulse.style = ui::Tweener::Style::PingPong;
    pulse.PlayForward();
    Frames(4);  // 0.4 s out
    EXPECT_NEAR(image->GetGameObject().LocalScale().x, 2, 1e-3f);
    Frames(4);  // and back
    EXPECT_NEAR(image->GetGameObject().LocalScale().x, 1, 1e-3f);
    // Ten frames are 1.0 s, two and a half legs of 0.4 s, so the scale is halfway out again.
    Frames(2);
    const float mid = image->GetGameObject().LocalScale().x;
    EXPECT_NEAR(mid, 1.5f, 1e-3f);
    image->GetGameObject().SetActive(false);
    // Had it kept running, 0.3 s would carry the factor from 0.5 up to 1 and back to 0.75, a scale
    // of 1.75, which the check below would notice.
    Frames(3);
    image->GetGameObject().SetActive(true);
    EXPECT_NEAR(image->GetGameObject().LocalScale().x, mid, 1e-3f) << "paused while inactive";
    pulse.Stop();

    auto& tint = image->GetGameObject().AddComponent<ui::TweenColor>();
    tint.from = engine::Color(1, 0, 0);
    tint.to = engine::Color(0, 0, 1);
    tint.duration = 0.2f;
    tint.PlayForward();
    Frames(1);
    EXPECT_EQ(image->GetColor(), engine::Color(0.5f, 0, 0.5f));
    tint.Finish();
    EXPECT_EQ(image->GetColor(), engine::Color(0, 0, 1));
    tint.ResetToBeginning();
    EXPECT_EQ(image->GetColor(), engine::Color(1, 0, 0));

    engine::GameObject::Destroy(image->GetGameObject());
    Frames(2);  // a tween of a destroyed tweener just stops
}

}  // namespace
