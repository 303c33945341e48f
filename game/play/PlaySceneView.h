#pragma once
// The play screen's HUD, as the run engine sees it (RunSceneView): the big score with its pop, the star
// and crown rows, the backdrop whose mood follows the run's triggers, the bubble, star-dust and snow
// particles, the endless label, the tiles container, the listen-mode stop button, the song card and
// the diamond counter that picked diamonds fly to.
//
//   auto& view = PlaySceneView::Create(canvas);          // stretched over the canvas
//   view.onStopAutoPlay = [&gameplay] { gameplay.StopAutoPlay(); };
//   gameplay.SetSceneView(&view);
//
// The backdrop and the particles live on a canvas of their own (BackgroundCanvas) with sorting order
// BACKGROUND_SORTING_ORDER, so they are drawn before the world cameras (pass order below -100): the
// playfield's tiles come over them when its camera clears nothing (DepthOnly). The rest of the HUD is
// drawn with the parent's canvas, over the tiles.
//
// Everything starts hidden except the score ("0"), the song card and the diamond counter. The diamond
// counter shows SetDiamondCount, and follows the profile's diamonds on DiamondChanged while a message
// bus and a profile exist. Main thread only.
#include <functional>
#include <string>

#include "game/foundation/Message.h"
#include "game/play/RunSceneView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class RecordView;
class InfoTile;
class RunBackground;
class ParticleLayer;
class DiamondEffectController;

class PlaySceneView : public engine::Component, public RunSceneView {
public:
    static constexpr int BACKGROUND_SORTING_ORDER = -1200;
    // The HUD's band at the top of the screen (reference units of the 1920-high layout): the home
    // button, the song card and the diamond counter sit in it, and the playfield stays below it.
    static constexpr float HUD_BAND = 180;
    // Left edge of the song card, right of the home button.
    static constexpr float SONG_CARD_LEFT = 180;
    static constexpr const char* SCORE_CLIP = "ScorePop";
    static constexpr const char* COUNTER_CLIP = "CounterPulse";

    // Scene parts (set by Create).
    engine::Ref<ui::Label> lbScoreDisplay;
    engine::Ref<engine::Animation> anmScoreDisplay;
    engine::Ref<RecordView> recordviewStars;
    engine::Ref<RecordView> recordviewCrowns;
    engine::Ref<engine::Animator> bgAnimator;
    engine::Ref<ParticleLayer> particleBubble;
    engine::Ref<ParticleLayer> particleStarDust;
    engine::Ref<ParticleLayer> particleSnow;
    engine::Ref<engine::GameObject> endlessLabel;
    engine::Ref<engine::GameObject> tilesContainer;
    engine::Ref<ui::Button> btnStopAutoPlay;
    engine::Ref<InfoTile> infoTile;
    engine::Ref<ui::Label> lbDiamondCount;
    engine::Ref<DiamondEffectController> diamondEffect;

    // The stop button of listen mode was clicked.
    std::function<void()> onStopAutoPlay;

    // Builds the whole HUD stretched over `parent` (a canvas or a widget inside one).
    static PlaySceneView& Create(ui::Widget& parent);

    // --- RunSceneView ---
    void ShowScore(int total) override;
    void PlayScoreAnimation() override;
    void SetBackgroundTrigger(const std::string& trigger) override;
    void SetParticles(RunParticles which, bool visible, int maxParticles = -1, bool play = false) override;
    void HideRecordRows() override;
    void ShowRecordRow(RecordRow row, int litMarks, float fadeSeconds) override;
    void FadeOutRecordRows(float fadeSeconds) override;
    void SetEndlessLabelVisible(bool visible) override;
    void SetTilesContainerVisible(bool visible) override;
    void SetStopAutoPlayVisible(bool visible) override;
    void SetSongInfo(const std::string& title, int bestScore) override;

    void SetDiamondCount(int diamonds);

    // --- Parts, for builders and tests ---
    ui::Canvas* BackgroundCanvas() const { return backgroundCanvas_.Get(); }
    RunBackground* Background() const { return background_.Get(); }
    ParticleLayer* Particles(RunParticles which) const;
    RecordView* Row(RecordRow row) const;
    // The object the diamonds fly to (the counter's gem).
    engine::GameObject* DiamondTarget() const { return diamondTarget_.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnDiamondChanged(const Utils::MessageBus::Message& message);
    // The profile's diamonds (0 without a profile) on the counter.
    void ShowProfileDiamonds();
    void Pop(engine::GameObject& object, float from, float seconds);

    engine::Ref<ui::Canvas> backgroundCanvas_;
    engine::Ref<RunBackground> background_;
    engine::Ref<engine::GameObject> diamondTarget_;
    bool subscribed_ = false;
};

}  // namespace Nuvo::Keyrun
