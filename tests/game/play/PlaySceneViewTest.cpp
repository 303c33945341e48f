/*
 * Drives the HUD view by its own setters, with no run behind it, and reads the result back from
 * its labels, rows, particle layers and animator. Each test gets a new view from the fixture.
 * Switching objects on or off and setting text take effect within the call, so those checks follow
 * directly. Mood changes, fades, the score pop and the diamond flight play out over time, so those
 * tests run frames first, and the number of frames decides which stage of the animation is
 * checked.
 */
#include "game/play/PlaySceneView.h"

#include <gtest/gtest.h>

#include "game/play/DiamondEffectController.h"
#include "game/play/InfoTile.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/ParticleLayer.h"
#include "game/play/RecordView.h"
#include "game/play/RunBackground.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::PlaySceneView;
using Nuvo::Keyrun::RecordRow;
using Nuvo::Keyrun::RecordView;
using Nuvo::Keyrun::RunBackground;
using Nuvo::Keyrun::RunParticles;

class PlaySceneViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = &PlaySceneView::Create(MakeCanvas());
        // One frame passes before the test body, so even the checks of the starting state see a
        // view that has been updated once.
        RunFrames(1);
    }
    bool Shown(RunParticles which) const { return view->Particles(which)->GetGameObject().ActiveSelf(); }
    RecordView& Row(RecordRow row) const { return *view->Row(row); }
    bool RowShown(RecordRow row) const { return Row(row).GetGameObject().ActiveSelf(); }
    std::string Mood() const { return view->bgAnimator->GetCurrentStateInfo().name; }
    PlaySceneView* view = nullptr;
};

TEST_F(PlaySceneViewTest, StartsWithScoreZeroAndEverythingOfTheRunHidden) {
    EXPECT_EQ(view->lbScoreDisplay->Text(), "0");
    EXPECT_FALSE(RowShown(RecordRow::Stars));
    EXPECT_FALSE(RowShown(RecordRow::Crowns));
    for (auto p : {RunParticles::Bubble, RunParticles::StarDust, RunParticles::Snow}) EXPECT_FALSE(Shown(p));
    EXPECT_FALSE(view->endlessLabel->ActiveSelf());
    EXPECT_FALSE(view->tilesContainer->ActiveSelf());
    EXPECT_FALSE(view->btnStopAutoPlay->GetGameObject().ActiveSelf());
    EXPECT_EQ(Mood(), "Normal");
    // The canvas order is relative, so UI_BASE_ORDER is added before it is compared with -100.
    EXPECT_LT(view->BackgroundCanvas()->SortingOrder() + engine::RenderPipeline::UI_BASE_ORDER, -100)
        << "the backdrop is drawn under the world cameras";
    // Creating the view is enough to make its own effect the shared instance, and to aim that
    // effect at the view's diamond counter.
    EXPECT_EQ(Nuvo::Keyrun::DiamondEffectController::Instance(), view->diamondEffect.Get());
    EXPECT_EQ(view->diamondEffect->tagetTranform.Get(), view->DiamondTarget());
}

TEST_F(PlaySceneViewTest, ScoreShowsTheTotalAndPops) {
    view->ShowScore(1234);
    EXPECT_EQ(view->lbScoreDisplay->Text(), "1234");
    view->PlayScoreAnimation();
    auto& score = view->lbScoreDisplay->GetGameObject();
    // Four frames are about 0.07 s, while the pop is still large. After 30 more, another half
    // second, the scale must be back at 1, so that repeated pops cannot leave the score enlarged.
    RunFrames(4, 1 / 60.0);
    EXPECT_GT(score.LocalScale().x, 1.1f);
    RunFrames(30, 1 / 60.0);
    EXPECT_FLOAT_EQ(score.LocalScale().x, 1);
}

TEST_F(PlaySceneViewTest, EachTriggerMovesTheBackdropToItsMood) {
    // The order of this table matters as well as its contents: the last loop compares each mood's
    // blue with that of the entry before it, so the moods must run from the calm start to the last
    // crown.
    const auto& moods = RunBackground::Moods();
    ASSERT_EQ(moods.size(), 7u);
    // The triggers follow the order of play and end with the normal one, so the loop also covers
    // the way back from the third crown to the start.
    const char* triggers[] = {KeyrunGamePlay::TRIGGER_FIRST_STAR,   KeyrunGamePlay::TRIGGER_SECOND_STAR,
                              KeyrunGamePlay::TRIGGER_THIRD_STAR,   KeyrunGamePlay::TRIGGER_FIRST_CROWN,
                              KeyrunGamePlay::TRIGGER_SECOND_CROWN, KeyrunGamePlay::TRIGGER_THIRD_CROWN,
                              KeyrunGamePlay::TRIGGER_NORMAL};
    for (const char* trigger : triggers) {
        SCOPED_TRACE(trigger);
        view->SetBackgroundTrigger(trigger);
        RunFrames(60, 1 / 60.0);
        // The expected state and colours are looked up in the table by trigger, so a new colour
        // needs no change here. They are compared exactly, which means the blend has to finish
        // within the 60 frames, or one second, run above.
        const auto& mood = *std::find_if(moods.begin(), moods.end(), [&](auto& m) { return m.trigger == trigger; });
        EXPECT_EQ(Mood(), mood.state);
        EXPECT_EQ(view->Background()->TopColor(), mood.top);
        EXPECT_EQ(view->Background()->BottomColor(), mood.bottom);
    }
    // Stars warm the calm start, crowns turn it gold: less blue at each step.
    for (size_t i = 1; i < moods.size(); ++i) EXPECT_LT(moods[i].bottom.b, moods[i - 1].bottom.b) << moods[i].state;
    EXPECT_GT(moods[0].bottom.b, moods[0].bottom.r) << "the start is cool";
}

// A trigger that no transition consumes could stay set and fire later. Reset is sent while already
// in Normal, then FirstStar, and the mood is checked twice, 60 frames apart, to catch a late
// return.
TEST_F(PlaySceneViewTest, ATriggerForTheMoodItIsInLeavesNothingWaiting) {
    view->SetBackgroundTrigger("Reset");  // already Normal
    RunFrames(10);
    view->SetBackgroundTrigger("FirstStar");
    RunFrames(60);
    EXPECT_EQ(Mood(), "FirstStar") << "a stale Reset would have pulled it back";
    RunFrames(60);
    EXPECT_EQ(Mood(), "FirstStar");
    // Two moods in a row: the latest one wins.
    view->SetBackgroundTrigger("SecondStar");
    // No frame runs between the two calls, so both requests are pending together when the backdrop
    // next updates.
    view->SetBackgroundTrigger("FirstCrown");
    RunFrames(120);
    EXPECT_EQ(Mood(), "FirstCrown");
}

TEST_F(PlaySceneViewTest, ParticlesShowWithTheirLimitAndPlayWhenAsked) {
    view->SetParticles(RunParticles::StarDust, true, 20);
    EXPECT_TRUE(Shown(RunParticles::StarDust));
    EXPECT_EQ(view->Particles(RunParticles::StarDust)->Emitter().Settings().maxParticles, 20);
    // Read before the call below, because a limit of -1 must leave the layer's own limit as it
    // was.
    const int snowLimit = view->Particles(RunParticles::Snow)->Emitter().Settings().maxParticles;
    view->SetParticles(RunParticles::Snow, true, -1, true);
    EXPECT_TRUE(view->Particles(RunParticles::Snow)->Emitter().IsPlaying());
    EXPECT_EQ(view->Particles(RunParticles::Snow)->Emitter().Settings().maxParticles, snowLimit);
    RunFrames(30);
    // StarDust was shown without the play argument, yet it must have emitted by now, and never
    // beyond its limit of 20.
    EXPECT_GT(view->Particles(RunParticles::StarDust)->Emitter().ParticleCount(), 0);
    EXPECT_LE(view->Particles(RunParticles::StarDust)->Emitter().ParticleCount(), 20);
    // Drawn by the canvas only: the cameras' drawer stays off.
    EXPECT_FALSE(view->Particles(RunParticles::Snow)->Emitter().Drawer()->Enabled());
    view->SetParticles(RunParticles::StarDust, false);
    EXPECT_FALSE(Shown(RunParticles::StarDust));
}

TEST_F(PlaySceneViewTest, RecordRowsFadeInWithLitMarksThenOutAndHide) {
    view->ShowRecordRow(RecordRow::Stars, 2, 0.25f);
    EXPECT_TRUE(RowShown(RecordRow::Stars));
    EXPECT_EQ(Row(RecordRow::Stars).LitCount(), 2);
    // With two marks lit, index 2 is the third mark: unlit, but still active.
    EXPECT_TRUE(Row(RecordRow::Stars).recordItem[2]->GetGameObject().ActiveSelf()) << "unlit marks stay visible";
    RunFrames(20, 1 / 60.0);
    EXPECT_FLOAT_EQ(Row(RecordRow::Stars).widget->GetAlpha(), 1);
    EXPECT_FALSE(RowShown(RecordRow::Crowns));

    view->FadeOutRecordRows(0.25f);
    // Five frames are about 0.08 s of a 0.25 s fade, so the row is still active. The next 20 bring
    // it to about 0.42 s, past the end, where the row is switched off.
    RunFrames(5, 1 / 60.0);
    EXPECT_TRUE(RowShown(RecordRow::Stars)) << "fading";
    RunFrames(20, 1 / 60.0);
    EXPECT_FALSE(RowShown(RecordRow::Stars));
    EXPECT_FALSE(RowShown(RecordRow::Crowns)) << "a hidden row stays hidden";

    view->ShowRecordRow(RecordRow::Crowns, 3, 0.25f);
    RunFrames(20, 1 / 60.0);
    // Unlike the fade, this takes effect with no frame in between, and it clears both rows down to
    // their lit counts, alpha and single marks.
    view->HideRecordRows();
    for (auto row : {RecordRow::Stars, RecordRow::Crowns}) {
        EXPECT_FALSE(RowShown(row));
        EXPECT_EQ(Row(row).LitCount(), 0);
        EXPECT_EQ(Row(row).widget->GetAlpha(), 0);
        for (auto& mark : Row(row).recordItem) EXPECT_FALSE(mark->GetGameObject().ActiveSelf());
    }
}

TEST_F(PlaySceneViewTest, LabelsButtonAndCardFollowTheRun) {
    view->SetEndlessLabelVisible(true);
    EXPECT_TRUE(view->endlessLabel->ActiveSelf());
    view->SetEndlessLabelVisible(false);
    EXPECT_FALSE(view->endlessLabel->ActiveSelf());
    view->SetTilesContainerVisible(true);
    EXPECT_TRUE(view->tilesContainer->ActiveSelf());
    view->SetTilesContainerVisible(false);
    EXPECT_FALSE(view->tilesContainer->ActiveSelf());

    int stops = 0;
    view->onStopAutoPlay = [&stops] { ++stops; };
    view->SetStopAutoPlayVisible(true);
    EXPECT_TRUE(view->btnStopAutoPlay->GetGameObject().ActiveSelf());
    // The tap goes to the button's centre on screen, so the button has to be visible before it can
    // reach the callback.
    Tap(CentreOf(*ui::Widget::Of(view->btnStopAutoPlay->GetGameObject())));
    EXPECT_EQ(stops, 1);
    view->SetStopAutoPlayVisible(false);
    EXPECT_FALSE(view->btnStopAutoPlay->GetGameObject().ActiveSelf());

    view->SetSongInfo("Canon in D", 480);
    EXPECT_EQ(view->infoTile->lbSongTitle->Text(), "Canon in D");
    EXPECT_EQ(view->infoTile->lbHighScore->Text(), "480");
    view->SetDiamondCount(36);
    EXPECT_EQ(view->lbDiamondCount->Text(), "36");
}

TEST_F(PlaySceneViewTest, DiamondFlightPulsesTheCounter) {
    auto* effect = view->diamondEffect.Get();
    effect->PlayEffect({});
    EXPECT_TRUE(effect->listDiamondIMG[0]->ActiveSelf());
    // The swelling is on the label's parent, the object that carries the Animation, so the scale
    // is read there and not on the label itself.
    auto& counter = view->lbDiamondCount->GetGameObject().Parent()->GetComponent<engine::Animation>()->GetGameObject();
    // With the 17 frames that follow, this makes 0.9 s in all. The check needs a moment when the
    // diamond has landed and the counter is still enlarged, so changing the flight or pulse time
    // means choosing these frames again.
    RunFrames(1, 0.05);
    RunFrames(17, 0.05);  // 0.85 s: landed, the counter swelling
    EXPECT_FALSE(effect->listDiamondIMG[0]->ActiveSelf());
    EXPECT_GT(counter.LocalScale().x, 1.05f);
}

}  // namespace
