/*
 * Builds the run's screen in code and gives the game small methods to change it. Create makes the
 * backdrop, particle layers, song card, diamond counter, stop button, score, record rows and
 * endless label, and stores handles to them in the view. The other methods reach the parts through
 * these handles and do nothing when one is empty. The diamond count also follows the player's
 * profile: it is read on enable and again on each DiamondChanged message, for as long as the view
 * is subscribed.
 */
#include "game/play/PlaySceneView.h"

#include <cmath>

#include "game/foundation/MessageBus.h"
#include "game/foundation/ScreenLook.h"
#include "game/play/DiamondEffectController.h"
#include "game/play/HudGlyph.h"
#include "game/play/InfoTile.h"
#include "game/play/ParticleLayer.h"
#include "game/play/RecordView.h"
#include "game/play/RunBackground.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Image.h"

namespace Nuvo::Keyrun {

using engine::Color;
using engine::Vec2;
using Utils::MessageBus::MessageBus;
using Utils::MessageBus::MessageBusType;

namespace {

// A four-point sparkle with a soft core, white on clear.
engine::Texture SparkleTexture() {
    // Painted pixel by pixel on the first call only; later calls share the same texture.
    static const engine::Texture texture = [] {
        constexpr int SIZE = 64;
        engine::Image image(SIZE, SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // Distance from the image centre as a fraction of half its size. The half-pixel
                // shift keeps the picture symmetric: columns 31 and 32 both give 0.5 / 32.
                const float dx = std::abs(x + 0.5f - SIZE / 2.f) / (SIZE / 2.f);
                const float dy = std::abs(y + 0.5f - SIZE / 2.f) / (SIZE / 2.f);
                // Thin arms along both axes, and a round glow in the middle.
                const float arms = std::max(engine::Clamp01(1 - dx - 6 * dy), engine::Clamp01(1 - dy - 6 * dx));
                // The glow ends at 1 / 2.2, about 0.45 of the half size. Squaring it below softens
                // its edge.
                const float glow = engine::Clamp01(1 - std::sqrt(dx * dx + dy * dy) * 2.2f);
                const float a = engine::Clamp01(arms * 1.4f + glow * glow);
                // The clamp above keeps a within 0 to 1, so the product fits a byte.
                image.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
            }
        return engine::Texture::FromImage(std::move(image), "hud_sparkle");
    }();
    return texture;
}

engine::ClipPtr ScorePopClip() {
    // Starts and ends at scale 1, so a finished pop leaves the label at its normal size.
    static const engine::ClipPtr clip = engine::AnimationClip::Builder(PlaySceneView::SCORE_CLIP)
                                            .Wrap(engine::WrapMode::Once)
                                            .Scale("", {{0, {1, 1, 1}}, {0.06f, {1.22f, 1.22f, 1}}, {0.2f, {1, 1, 1}}})
                                            .Build();
    return clip;
}

// The counter swells as the flying diamond arrives (0.8 s after the start).
engine::ClipPtr CounterPulseClip() {
    // The scale rests at 1 for the first 0.75 s, so the clip has to start together with the flight
    // and not at the arrival. The peak of 1.16 comes at 0.85 s.
    static const engine::ClipPtr clip =
        engine::AnimationClip::Builder(PlaySceneView::COUNTER_CLIP)
            .Wrap(engine::WrapMode::Once)
            .Scale("", {{0, {1, 1, 1}}, {0.75f, {1, 1, 1}}, {0.85f, {1.16f, 1.16f, 1}}, {1.0f, {1, 1, 1}}})
            .Build();
    return clip;
}

// Bubbles rise from an edge under the screen. Five a second living 9 to 14 s make about 57 at a
// time, just under the cap of 60, so a longer life or higher rate needs a higher cap too.
void SetupBubbles(engine::ParticleSettings& s) {
    s.shape = engine::EmitterShape::Edge;
    s.direction = 90;
    s.coneAngle = 12;
    s.startSpeed = {70, 150};
    s.lifetime = {9, 14};
    s.startSize = {26, 70};
    s.rateOverTime = 5;
    s.maxParticles = 60;
    s.startColor = Color(1, 1, 1, 0.55f);
    s.startColorMax = Color(0.8f, 0.93f, 1, 0.4f);
    s.colorOverLifetime = engine::Gradient({{0, Color(1, 1, 1, 0)}, {0.1f, Color::White()}, {0.8f, Color::White()},
                                            {1, Color(1, 1, 1, 0)}});
    s.duration = 12;
    // The layer is already full of bubbles when it first plays; otherwise they would need seconds
    // to climb into view.
    s.prewarm = true;
}

// Sparkles appear anywhere in the box and drift slowly. The rate alone would keep about 30 alive
// (16 a second for 1.9 s on average), so the cap of 10 decides how many are seen. SetParticles can
// replace that cap.
void SetupStarDust(engine::ParticleSettings& s) {
    s.shape = engine::EmitterShape::Box;
    s.direction = 90;
    s.coneAngle = 180;
    s.startSpeed = {8, 40};
    s.lifetime = {1.2f, 2.6f};
    s.startSize = {30, 72};
    s.rateOverTime = 16;
    s.maxParticles = 10;
    s.startColor = Color::FromBytes(255, 196, 40);
    s.startColorMax = Color::FromBytes(255, 236, 150);
    s.sizeOverLifetime = engine::AnimationCurve({{0, 0.2f}, {0.3f, 1}, {1, 0.1f}});
    s.colorOverLifetime =
        engine::Gradient({{0, Color(1, 1, 1, 0)}, {0.2f, Color::White()}, {1, Color(1, 1, 1, 0)}});
    s.look = engine::ParticleLook::Texture;
    s.texture = SparkleTexture();
}

// Flakes fall from an edge above the screen. Nine a second living 17 s on average make about 153,
// close to the cap of 160.
void SetupSnow(engine::ParticleSettings& s) {
    s.shape = engine::EmitterShape::Edge;
    s.direction = 270;
    s.coneAngle = 18;
    s.startSpeed = {70, 140};
    s.lifetime = {14, 20};
    s.startSize = {9, 24};
    s.rateOverTime = 9;
    s.maxParticles = 160;
    s.startColor = Color(1, 1, 1, 0.95f);
    s.startColorMax = Color(1, 0.98f, 0.9f, 0.7f);
    s.gravity = {0, -6};
    // A cycle as long as a flake's fall, so the prewarm fills the whole screen.
    s.duration = 18;
    s.prewarm = true;
}

ui::Label& MakeLabel(engine::GameObject& parent, const std::string& name, float size, Color colour) {
    auto& label = engine::GameObject::Create(name, &parent).AddComponent<ui::Label>();
    label.SetFontSize(size);
    label.SetBold(true);
    label.SetColor(colour);
    return label;
}

}  // namespace

// The parts are made in an order that later steps rely on: the gem and the pulse animation exist
// before the diamond effect takes them, and the marks area before its two rows. The returned view
// sits on the new object under parent.
PlaySceneView& PlaySceneView::Create(ui::Widget& parent) {
    auto& object = engine::GameObject::Create("PlaySceneView", &parent.GetGameObject());
    auto& root = object.AddComponent<ui::Widget>();
    root.Stretch();
    auto& view = object.AddComponent<PlaySceneView>();

    // Backdrop and particles, under the world cameras.
    auto& bgObject = engine::GameObject::Create("BackgroundCanvas", &object);
    auto& bgCanvas = bgObject.AddComponent<ui::Canvas>();
    bgCanvas.SetSortingOrder(BACKGROUND_SORTING_ORDER);
    view.backgroundCanvas_ = &bgCanvas;
    auto& background = RunBackground::Create(bgCanvas);
    view.background_ = &background;
    // Found by lookup, so it may be null; SetBackgroundTrigger checks it before use.
    view.bgAnimator = background.GetGameObject().GetComponent<engine::Animator>();

    auto& dust = ParticleLayer::Create(bgCanvas, "StarDust", {0.5f, 0.5f});
    SetupStarDust(dust.Emitter().Settings());
    // An anchor above 1 puts the snow's edge outside the rect: on a height of 1920 it is about 38
    // units above the top, so flakes drift in instead of appearing on screen. The bubbles use
    // -0.03 in the same way, about 58 units under the bottom.
    auto& snow = ParticleLayer::Create(bgCanvas, "Snow", {0.5f, 1.02f});
    SetupSnow(snow.Emitter().Settings());
    auto& bubbles = ParticleLayer::Create(bgCanvas, "Bubble", {0.5f, -0.03f});
    SetupBubbles(bubbles.Emitter().Settings());
    // The layers stay off until SetParticles shows them, but their settings are already complete.
    for (ParticleLayer* layer : {&dust, &snow, &bubbles}) layer->GetGameObject().SetActive(false);
    view.particleStarDust = &dust;
    view.particleSnow = &snow;
    view.particleBubble = &bubbles;

    // Shown while a run waits for its first touch.
    auto& tiles = engine::GameObject::Create("TilesContainer", &object);
    tiles.AddComponent<ui::Widget>().Stretch();
    tiles.SetActive(false);
    view.tilesContainer = &tiles;

    // Song card, top left in the HUD's band, beside the home button.
    auto& info = InfoTile::Create(root, {560, 124});
    if (auto* card = ui::Widget::Of(info.GetGameObject())) {
        card->SetAnchor({0, 1});
        card->SetPivot({0, 1});
        card->SetAnchoredPosition({SONG_CARD_LEFT, -40});
    }
    view.infoTile = &info;

    // Diamond counter, top right: a pill with the gem and the count; it swells as diamonds arrive.
    auto& counter = engine::GameObject::Create("DiamondCounter", &object);
    auto& pill = counter.AddComponent<ui::Image>();
    pill.SetAnchor({1, 1});
    pill.SetPivot({1, 1});
    pill.SetSizeDelta({250, 96});
    pill.SetAnchoredPosition({-36, -54});
    // Half the height of 96, which makes the ends full half circles. The stop button does the same
    // with 56 on 112 and becomes a round disc.
    pill.SetCornerRadius(48);
    pill.SetColor(Color(1, 1, 1, 0.62f));
    pill.SetRaycastTarget(false);
    // Sits on the pill's object, so the gem and the count, its children, swell with it.
    auto& pulse = counter.AddComponent<engine::Animation>();
    pulse.SetPlayAutomatically(false);
    pulse.AddClip(CounterPulseClip());
    pulse.SetClip(CounterPulseClip());
    auto& gem = engine::GameObject::Create("Gem", &counter).AddComponent<HudGlyph>();
    gem.SetShape(HudGlyph::Shape::Gem);
    gem.SetStyle(HudGlyph::Gem());
    gem.SetAnchor({0, 0.5f});
    gem.SetSizeDelta({66, 62});
    gem.SetAnchoredPosition({54, 0});
    // Kept as the object and not the glyph, since it marks the place where flying diamonds arrive.
    view.diamondTarget_ = &gem.GetGameObject();
    auto& count = MakeLabel(counter, "Count", 46, Color::FromBytes(46, 56, 86));
    count.SetAnchors({0, 0}, {1, 1});
    // The label stretches with the pill, less 110: 250 - 110 = 140 units wide. The shift to the
    // right on the next line leaves room for the gem.
    count.SetSizeDelta({-110, 0});
    count.SetAnchoredPosition({40, 0});
    count.SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
    count.SetOverflow(ui::Label::Overflow::Shrink);
    view.lbDiamondCount = &count;
    // The view was enabled before its counter existed: the player's diamonds from the first run on.
    view.ShowProfileDiamonds();

    // Listen mode's stop button, under the counter.
    auto& stop = engine::GameObject::Create("StopAutoPlay", &object);
    auto& stopBack = stop.AddComponent<ui::Image>();
    stopBack.SetAnchor({1, 1});
    stopBack.SetPivot({1, 1});
    stopBack.SetSizeDelta({112, 112});
    // The counter ends 54 + 96 = 150 units below the top, so this leaves a gap of 26. Moving or
    // resizing the counter means changing this value as well.
    stopBack.SetAnchoredPosition({-36, -176});
    stopBack.SetCornerRadius(56);
    stopBack.SetColor(Color(0.16f, 0.19f, 0.28f, 0.78f));
    auto& stopButton = stop.AddComponent<ui::Button>();
    stopButton.onClick.Add([&view] {
        // Looked up at the click, so the callback may be set after Create or left empty.
        if (view.onStopAutoPlay) view.onStopAutoPlay();
    });
    auto& square = engine::GameObject::Create("Icon", &stop).AddComponent<HudGlyph>();
    square.SetShape(HudGlyph::Shape::Stop);
    square.SetStyle(HudGlyph::Plain(Color::White()));
    square.SetSizeDelta({50, 50});
    stop.SetActive(false);
    view.btnStopAutoPlay = &stopButton;

    // The score, big at the top, popping on every point.
    auto& score = MakeLabel(object, "Score", 168, Color::FromBytes(242, 84, 104));
    score.SetAnchor({0.5f, 1});
    score.SetSizeDelta({900, 200});
    score.SetAnchoredPosition({0, -300});
    score.SetOutline(7, Color::White());
    score.SetShadow({0, -8}, Color(0.3f, 0.1f, 0.2f, 0.18f));
    score.SetOverflow(ui::Label::Overflow::Shrink);
    score.SetText("0");
    auto& pop = score.GetGameObject().AddComponent<engine::Animation>();
    pop.SetPlayAutomatically(false);
    // The clip carries the name SCORE_CLIP, by which PlayScoreAnimation starts it. Automatic play
    // is off so that the score does not pop when the screen opens.
    pop.AddClip(ScorePopClip());
    pop.SetClip(ScorePopClip());
    view.lbScoreDisplay = &score;
    view.anmScoreDisplay = &pop;

    // Star and crown rows under the score (one shows at a time).
    auto& marks = engine::GameObject::Create("Records", &object);
    auto& marksArea = marks.AddComponent<ui::Widget>();
    marksArea.SetAnchor({0.5f, 1});
    marksArea.SetSizeDelta({480, 150});
    marksArea.SetAnchoredPosition({0, -480});
    // Both rows fill the same area, so they would overlap if shown together.
    auto& stars = RecordView::Create(marksArea, RecordView::Mark::Star, 3, 150);
    auto& crowns = RecordView::Create(marksArea, RecordView::Mark::Crown, 3, 150);
    view.recordviewStars = &stars;
    view.recordviewCrowns = &crowns;

    auto& endless = MakeLabel(object, "Endless", 96, Color::FromBytes(255, 206, 64));
    endless.SetAnchor({0.5f, 1});
    endless.SetSizeDelta({900, 140});
    endless.SetAnchoredPosition({0, -640});
    endless.SetOutline(6, Color::FromBytes(150, 80, 10));
    endless.SetShadow({0, -6}, Color(0, 0, 0, 0.2f));
    endless.SetText("ENDLESS!");
    ScreenLook::Keyed(endless, "maingame_endless");
    endless.GetGameObject().SetActive(false);
    view.endlessLabel = &endless.GetGameObject();

    // Diamonds rest at the middle of the screen and fly to the counter's gem.
    auto& flight = engine::GameObject::Create("Flight", &object);
    auto& flightArea = flight.AddComponent<ui::Widget>();
    flightArea.SetSizeDelta({10, 10});
    auto& effect = DiamondEffectController::Create(flightArea, gem.GetGameObject(), &pulse, 4, 84);
    // Names the clip on the counter's pulse animation that was handed over above; it must match
    // the name CounterPulseClip was built with.
    effect.anmTopClip = COUNTER_CLIP;
    view.diamondEffect = &effect;
    return view;
}

void PlaySceneView::ShowScore(int total) {
    if (auto* label = lbScoreDisplay.Get()) label->SetText(std::to_string(total));
}

void PlaySceneView::PlayScoreAnimation() {
    if (auto* anm = anmScoreDisplay.Get()) anm->Play(SCORE_CLIP);
}

void PlaySceneView::SetBackgroundTrigger(const std::string& trigger) {
    if (auto* animator = bgAnimator.Get()) RunBackground::SetMood(*animator, trigger);
}

ParticleLayer* PlaySceneView::Particles(RunParticles which) const {
    switch (which) {
        case RunParticles::Bubble: return particleBubble.Get();
        case RunParticles::StarDust: return particleStarDust.Get();
        case RunParticles::Snow: return particleSnow.Get();
    }
    // Reached only for a value outside the enum; SetParticles then does nothing.
    return nullptr;
}

RecordView* PlaySceneView::Row(RecordRow row) const {
    return row == RecordRow::Stars ? recordviewStars.Get() : recordviewCrowns.Get();
}

// A negative maxParticles keeps the current cap, be it the one from the setup function or from an
// earlier call. The cap is set before the layer is shown and played, so a prewarm already respects
// it. Asking for play on a hidden layer has no effect.
void PlaySceneView::SetParticles(RunParticles which, bool visible, int maxParticles, bool play) {
    ParticleLayer* layer = Particles(which);
    if (!layer) return;
    auto& emitter = layer->Emitter();
    if (maxParticles >= 0) emitter.Settings().maxParticles = maxParticles;
    layer->GetGameObject().SetActive(visible);
    if (visible && play) emitter.Play();
}

void PlaySceneView::HideRecordRows() {
    for (RecordView* row : {recordviewStars.Get(), recordviewCrowns.Get()}) {
        if (!row) continue;
        // The marks go back to zero before the row is hidden, so old marks are not carried into
        // the next run.
        row->ShowNumRecord(0, true);
        row->SetVisible(false, 0);
    }
}

// Shows one row with litMarks marks and pops the newest: with 2 it is recordItem[1], shrinking
// from 1.7 to normal size. Zero, or a number above the row's size, pops nothing. The other row is
// left as it is, so hide or fade it before switching.
void PlaySceneView::ShowRecordRow(RecordRow which, int litMarks, float fadeSeconds) {
    RecordView* row = Row(which);
    if (!row) return;
    row->ShowNumRecord(litMarks, false);
    row->SetVisible(true, fadeSeconds);
    // The mark just reached pops in.
    if (litMarks >= 1 && litMarks <= int(row->recordItem.size()))
        if (auto* mark = row->recordItem[size_t(litMarks - 1)].Get()) Pop(mark->GetGameObject(), 1.7f, 0.4f);
}

// Rows that are already inactive are skipped, so no fade is started on them.
void PlaySceneView::FadeOutRecordRows(float fadeSeconds) {
    for (RecordView* row : {recordviewStars.Get(), recordviewCrowns.Get()})
        if (row && row->GetGameObject().ActiveSelf()) row->SetVisible(false, fadeSeconds);
}

void PlaySceneView::SetEndlessLabelVisible(bool visible) {
    auto* label = endlessLabel.Get();
    if (!label) return;
    // Remembers the state before the change so that only a real appearance pops; repeated calls
    // with true do not restart the effect.
    const bool was = label->ActiveSelf();
    label->SetActive(visible);
    if (visible && !was) Pop(*label, 0.5f, 0.45f);
}

void PlaySceneView::SetTilesContainerVisible(bool visible) {
    if (auto* tiles = tilesContainer.Get()) tiles->SetActive(visible);
}

void PlaySceneView::SetStopAutoPlayVisible(bool visible) {
    if (auto* button = btnStopAutoPlay.Get()) button->GetGameObject().SetActive(visible);
}

void PlaySceneView::SetSongInfo(const std::string& title, int bestScore) {
    if (auto* info = infoTile.Get()) info->SetSongInfo(title, bestScore);
}

void PlaySceneView::SetDiamondCount(int diamonds) {
    if (auto* label = lbDiamondCount.Get()) label->SetText(std::to_string(diamonds));
}

// Animates the scale from `from` to 1, passing a little beyond 1 before settling because of
// OutBack. An object starting at 0.5 grows slightly too large first, one starting at 1.7 gets
// slightly too small.
void PlaySceneView::Pop(engine::GameObject& object, float from, float seconds) {
    engine::Ref<engine::GameObject> ref(&object);
    // Set at once, so the object is not seen at full size before the tween's first step, and the
    // tween reads its start value from here.
    object.SetLocalScale({from, from, 1});
    ui::Tween::To([ref] { return ref ? ref->LocalScale() : engine::Vec3{1, 1, 1}; },
                  [ref](engine::Vec3 s) {
                      // The reference is checked on each step, because the object can be destroyed
                      // while the tween is running.
                      if (auto* o = ref.Get()) o->SetLocalScale(s);
                  },
                  engine::Vec3{1, 1, 1}, seconds)
        .SetEase(ui::Ease::OutBack)
        .SetLink(ref);
}

void PlaySceneView::ShowProfileDiamonds() {
    // Without a profile the counter shows 0, and Instance() is not called.
    SetDiamondCount(ProfileHelper::Exists() ? ProfileHelper::Instance()->CurrentDiamond() : 0);
}

void PlaySceneView::OnEnable() {
    // Changes made while the view was disabled were not heard, so the count is read afresh on each
    // enable.
    ShowProfileDiamonds();
    // The flag prevents a second subscription. If the bus does not exist yet, the flag stays false
    // and the next enable tries again.
    if (!subscribed_ && MessageBus::Exists()) {
        MessageBus::Instance()->Subscribe(MessageBusType::DiamondChanged, this, &PlaySceneView::OnDiamondChanged);
        subscribed_ = true;
    }
}

void PlaySceneView::OnDisable() {
    if (subscribed_ && MessageBus::Exists())
        MessageBus::Instance()->Unsubscribe(MessageBusType::DiamondChanged, this, &PlaySceneView::OnDiamondChanged);
    // Cleared even when the bus is already gone, so a later enable can subscribe to a new one.
    subscribed_ = false;
}

// Covers destruction without a prior disable. After a normal disable the flag is false and nothing
// is unsubscribed twice.
void PlaySceneView::OnDestroy() { OnDisable(); }

// The message serves only as a signal; the count itself comes from the profile.
void PlaySceneView::OnDiamondChanged(const Utils::MessageBus::Message&) { ShowProfileDiamonds(); }

}  // namespace Nuvo::Keyrun
