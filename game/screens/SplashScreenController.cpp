/*
 * Builds the splash scene in code and shows or hides its parts as start-up proceeds. CreateLook
 * makes the objects and stores references to them in the controller's fields; BuildScene then adds
 * the start-up component and hands it the finished controller. The show and hide methods check
 * those references before use, so a look that lacks a part still works. Messages and the retry
 * button go through Fade, while the logo and the language container use tween components made with
 * the look. EnterGame is the way out to the menu layer and the home screen.
 */
#include "game/screens/SplashScreenController.h"

#include <array>
#include <cmath>

#include "game/foundation/ScreenLook.h"
#include "game/play/MidiPlayer.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/screens/GameInitializer.h"
#include "game/screens/GradientImage.h"
#include "game/screens/LoadingImagesBar.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/VersionLabel.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::Box;
using ScreenLook::CYAN;
using ScreenLook::DEEP_INK;
using ScreenLook::Group;
using ScreenLook::Make;
using ScreenLook::SOFT_TEXT;
using ScreenLook::Text;
using ScreenLook::VIOLET;

constexpr const char* MENU_TUNE = "Midi/menuTune";
constexpr const char* TASK_TAG = "SplashScreen";

const Color NIGHT_TOP = Color::FromBytes(22, 24, 56);
const Color NIGHT_BOTTOM = Color::FromBytes(58, 30, 92);

// Lights the keys of the keyboard one after another, a wave running left to right.
class KeyWave : public engine::Component {
public:
    // In left-to-right order: Update takes a key's index as its position on the keyboard.
    std::vector<engine::Ref<ui::Image>> keys;
    Color rest = Color::White();
    Color lit = CYAN;
    float period = 2.6f;

    void Update() override {
        const float n = static_cast<float>(keys.size());
        // The crest runs from -2 to n + 2, beyond both ends of the keyboard. With 14 keys it wraps
        // from 16 to -2, and at both points the nearest key is at least 2 away, outside the 1.6
        // reach of the glow, so the restart causes no visible jump.
        const float phase = std::fmod(static_cast<float>(engine::Time::UnscaledTime()) / period, 1.0f) * (n + 4) - 2;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i]) continue;
            const float d = std::fabs(phase - static_cast<float>(i));
            // Glow falls linearly from 1 at the crest to 0 at 1.6 keys away, and squaring it below
            // sharpens the peak: a key 0.8 away has glow 0.5 and is blended a quarter of the way
            // to the lit colour.
            const float glow = d < 1.6f ? 1 - d / 1.6f : 0;
            keys[i]->SetColor(engine::Lerp(rest, lit, glow * glow));
        }
    }
};

// Three dots that brighten in turn.
class DotPulse : public engine::Component {
public:
    std::vector<engine::Ref<ui::Image>> dots;

    void Update() override {
        const float t = static_cast<float>(engine::Time::UnscaledTime()) * 3.0f;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (!dots[i]) continue;
            // Each dot lags the one before it by 0.9 radians, which at 3 radians a second is 0.3
            // seconds. The wave stays within 0..1, so alpha moves between 0.25 and 1 and a dot
            // never vanishes entirely.
            const float wave = 0.5f + 0.5f * std::sin(t - static_cast<float>(i) * 0.9f);
            dots[i]->SetAlpha(0.25f + 0.75f * wave);
        }
    }
};

// Four columns with a few tiles: a glimpse of the playfield.
void BuildTileBadge(GameObject& parent, Vec2 position) {
    GameObject& b = Group("TileBadge", parent, {420, 420}, position);
    Box("Back", b, {420, 420}, {0, 0}, Color(1, 1, 1, 0.08f), 72);
    const float column = 84, gap = 12;
    // Centre of the first column, chosen so that the four columns are centred as a group. They
    // span 4 * 84 + 3 * 12 = 372, so the first centre is -186 + 42 = -144 and the others follow at
    // -48, 48 and 144.
    const float left = -(4 * column + 3 * gap) / 2 + column / 2;
    for (int i = 1; i < 4; ++i) {
        // Half a step before column i, which is the middle of the gap: -96, 0 and 96.
        const float x = left + (column + gap) * (static_cast<float>(i) - 0.5f);
        Box("ColumnLine", b, {3, 340}, {x, 0}, Color(1, 1, 1, 0.10f));
    }
    // The y value is the tile's centre measured from the badge's centre. Keep |y| + height / 2
    // below 210, half the badge, or the tile sticks out; the tallest one reaches 40 + 145 = 185.
    struct Tile {
        int column;
        float y, height;
        bool accent;
    };
    const Tile tiles[] = {{0, 70, 150, false}, {1, -90, 150, false}, {2, 40, 290, true}, {3, 120, 110, false},
                          {3, -120, 100, false}};
    for (const auto& t : tiles) {
        const float x = left + (column + gap) * static_cast<float>(t.column);
        if (t.accent) {
            // A long tile being held: lit from the bottom up.
            auto& tile = Box("AccentTile", b, {column, t.height}, {x, t.y}, CYAN, 14);
            // The offset puts the lower edge 8 above the tile's own, matching the margin of 8 at
            // each side. For height 290 the held part is 159.5 high and centred at -57.25, so its
            // lower edge is at -137 against the tile's -145.
            Box("Held", tile.GetGameObject(), {column - 16, t.height * 0.55f}, {0, -t.height * 0.225f + 8},
                VIOLET, 10);
        } else {
            Box("Tile", b, {column, t.height}, {x, t.y}, DEEP_INK, 14);
        }
    }
}

// A piano keyboard: white keys with the black keys over them.
KeyWave& BuildKeyboard(GameObject& parent, Vec2 position) {
    constexpr int WHITE = 14;
    const float width = 980, height = 300;
    GameObject& k = Group("Keyboard", parent, {width + 24, height + 24}, position);
    Box("Frame", k, {width + 24, height + 24}, {0, 0}, DEEP_INK.WithAlpha(0.85f), 26);
    auto& wave = k.AddComponent<KeyWave>();
    const float key = width / WHITE;
    for (int i = 0; i < WHITE; ++i) {
        // Each white key owns a slot of 980 / 14 = 70 and is drawn 64 wide, which leaves a gap of
        // 6. The centres run from -455 to 455.
        const float x = -width / 2 + key * (static_cast<float>(i) + 0.5f);
        auto& white = Box("WhiteKey", k, {key - 6, height}, {x, 0}, Color::White(), 10);
        wave.keys.emplace_back(&white);
    }
    // Black keys sit after white keys 0, 1, 3, 4, 5 of every seven.
    for (int i = 0; i < WHITE - 1; ++i) {
        const int inOctave = i % 7;
        if (inOctave == 2 || inOctave == 6) continue;
        // The centre lies on the boundary between white keys i and i + 1, for example -420 for i =
        // 0. The key is 180 high and raised by 60, so its top edge meets that of the white keys at
        // 150. The loop stops before the last white key, whose right boundary is the end of the
        // keyboard.
        const float x = -width / 2 + key * static_cast<float>(i + 1);
        Box("BlackKey", k, {key * 0.58f, height * 0.6f}, {x, height * 0.2f}, DEEP_INK, 8);
    }
    return wave;
}

}  // namespace

void SplashScreenController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* SplashScreenController::BuildScene(GameObject& layer) {
    auto& splash = CreateLook(layer);
    auto& initializer = splash.GetGameObject().AddComponent<GameInitializer>();
    initializer.BindSplash(splash);
    auto* piano = MidiPlayer::Instance();
    // A tune that is already set is kept, so building the scene again does not load it twice. When
    // the resource can't be loaded the field stays empty and the scene is still built.
    if (piano->backgroundMidiFile.empty()) {
        if (auto bytes = engine::Resources::LoadBytes(MENU_TUNE)) piano->backgroundMidiFile = std::move(*bytes);
    }
    return &splash;
}

SplashScreenController& SplashScreenController::CreateLook(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(NIGHT_TOP, NIGHT_BOTTOM);
    backdrop.SetBlocker(false);
    auto& splash = root.AddComponent<SplashScreenController>();

    // The logo: the tile badge, the title and its line.
    auto& logo = GameObject::Create("Logo", &root);
    auto& logoGroup = logo.AddComponent<ui::Widget>();
    logoGroup.Stretch();
    BuildTileBadge(logo, {0, 500});
    auto& title = Text("Title", logo, "keyrun", 200, {1000, 240}, {0, 150}, Color::White());
    title.SetBold(true);
    title.SetShadow({0, -8}, Color(0, 0, 0, 0.35f));
    // The escaped bytes are the UTF-8 form of a middle dot. The space after them matters: a hex
    // escape takes in every hex digit that follows it.
    ScreenLook::Keyed(Text("Tagline", logo, "tap the tiles  \xC2\xB7  play the piano", 46, {1000, 70}, {0, 20}, SOFT_TEXT),
                      "splash_tagline");
    auto& fade = logo.AddComponent<ui::TweenAlpha>();
    fade.from = 1;
    fade.to = 0;
    fade.duration = 0.5f;
    splash.logoFadeOutTween = &fade;

    BuildKeyboard(root, {0, -300});

    // The progress bar: eight segments in a track, cyan to violet.
    GameObject& track = Group("LoadingBar", root, {784, 56}, {0, -620});
    Box("Track", track, {784, 56}, {0, 0}, Color(0, 0, 0, 0.35f), 28);
    auto& bar = track.AddComponent<LoadingImagesBar>();
    const float inner = 784 - 2 * 12, gap = 8;
    // The track keeps a margin of 12 at each end, leaving 760. Seven gaps of 8 take 56, so a
    // segment is 704 / 8 = 88 wide and the centres run from -336 to 336 in steps of 96.
    const float segment = (inner - gap * (BAR_SEGMENTS - 1)) / BAR_SEGMENTS;
    for (int i = 0; i < BAR_SEGMENTS; ++i) {
        const float x = -inner / 2 + segment / 2 + (segment + gap) * static_cast<float>(i);
        // Runs from 0 at the first segment to 1 at the last. It needs at least two segments, since
        // the divisor is their count less one.
        const float t = static_cast<float>(i) / (BAR_SEGMENTS - 1);
        auto& piece = Box("Segment" + std::to_string(i), track, {segment, 32}, {x, 0},
                          engine::Lerp(CYAN, VIOLET, t), 16);
        bar.listImages.emplace_back(&piece);
    }
    splash.loadingBar = &bar;

    // The loading animation (shown again after a retry).
    auto& dotsObject = GameObject::Create("LoadingAnimation", &root);
    auto& dotsGroup = dotsObject.AddComponent<ui::Widget>();
    dotsGroup.SetSizeDelta({300, 60});
    dotsGroup.SetAnchoredPosition({0, -720});
    auto& pulse = dotsObject.AddComponent<DotPulse>();
    for (int i = 0; i < 3; ++i)
        pulse.dots.emplace_back(&Box("Dot", dotsObject, {26, 26}, {(static_cast<float>(i) - 1) * 56, 0}, CYAN, 13));
    splash.loadingAnimation = &dotsObject;

    // The message and the retry button.
    auto& message = Text("Message", root, "", 42, {920, 120}, {0, -715}, Color::FromBytes(255, 214, 226));
    message.SetWrap(true);
    splash.lbMessage = &message;
    auto& retry = Make<ui::Image>("RetryButton", root, {380, 116}, {0, -840});
    retry.SetColor(CYAN);
    retry.SetCornerRadius(58);
    retry.GetGameObject().AddComponent<ui::Button>();
    ScreenLook::Keyed(Text("Text", retry.GetGameObject(), "Retry", 48, {380, 116}, {0, 0}, DEEP_INK, true),
                "btn_retry");
    splash.retryButton = &retry;

    // The containers that the start-up keeps hidden.
    auto& loading = GameObject::Create("LoadingContainer", &root);
    loading.AddComponent<ui::Widget>().Stretch();
    splash.loadingContainer = &loading;
    auto& languages = GameObject::Create("LanguageContainer", &root);
    languages.AddComponent<ui::Widget>().Stretch();
    auto& languageFade = languages.AddComponent<ui::TweenAlpha>();
    languageFade.from = 1;
    languageFade.to = 0;
    languageFade.duration = 0.3f;
    splash.languageOptionTween = &languageFade;
    splash.languageContainer = &languages;

    // The same version label as the settings screen's.
    auto& version = Text("Version", root, "", 30, {600, 50}, {0, -930}, SOFT_TEXT.WithAlpha(0.5f));
    root.AddComponent<Nuvo::VersionLabel>().lbVersion = &version;
    return splash;
}

void SplashScreenController::Initialize() {
    // The label and the image are references to components, so their objects can be asked for only
    // after a null check; absent parts become null entries that the loop skips.
    for (auto* object : {lbMessage ? &lbMessage->GetGameObject() : nullptr,
                         retryButton ? &retryButton->GetGameObject() : nullptr, loadingAnimation.Get(),
                         languageContainer.Get(), loadingContainer.Get()}) {
        if (object) object->SetActive(false);
    }
}

void SplashScreenController::UpdateLoadProgress(float p) {
    if (auto* bar = loadingBar.Get()) bar->SetProgress(p);
}

void SplashScreenController::Fade(ui::Widget* widget, float to, float duration, std::function<void()> onComplete) {
    if (!widget) return;
    ui::Tween::KillTarget(widget);
    // The tween can outlive the widget, so its callbacks hold a checked reference instead of the
    // raw pointer. The fade starts from the widget's current alpha, so callers set that first: 0
    // before showing, 1 before hiding.
    engine::Ref<ui::Widget> target(widget);
    auto tween = ui::Tween::To([target] { return target ? target->GetAlpha() : 0.0f; },
                               [target](float a) {
                                   if (target) target->SetAlpha(a);
                               },
                               to, duration);
    tween.SetUpdate(true).SetEase(ui::Ease::Linear).SetLink(target);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

void SplashScreenController::ShowMessage(const std::string& message) {
    if (auto* label = lbMessage.Get()) {
        label->SetText(message);
        label->GetGameObject().SetActive(true);
        // Starts from transparent so that the text fades in even if the label was still visible
        // from an earlier message.
        label->SetAlpha(0);
        Fade(label, 1, durationFadeIn);
    }
    if (auto* animation = loadingAnimation.Get()) animation->SetActive(false);
}

void SplashScreenController::HideMessage() {
    if (auto* label = lbMessage.Get()) {
        label->SetAlpha(1);
        // The label's object stays active at alpha 0, and the loading dots are not brought back
        // here; HideRetryButton does that.
        Fade(label, 0, durationFadeOut);
    }
}

void SplashScreenController::ShowRetryButton() {
    auto* button = retryButton.Get();
    if (button) {
        button->GetGameObject().SetActive(true);
        button->SetAlpha(0);
    }
    if (auto* animation = loadingAnimation.Get()) animation->SetActive(false);
    Fade(button, 1, durationFadeIn);
}

void SplashScreenController::HideRetryButton() {
    auto* button = retryButton.Get();
    if (button) button->SetAlpha(1);
    // Undoes what ShowMessage and ShowRetryButton did to the dots, since a retry means loading
    // goes on. It happens even when there is no button.
    if (auto* animation = loadingAnimation.Get()) animation->SetActive(true);
    Fade(button, 0, durationFadeOut);
    if (button) button->GetGameObject().SetActive(false);
}

void SplashScreenController::EnterGame() {
    if (GamePlayerPrefs::IsFirstLaunch()) {
        LogManager::Log_FirstLaunch();
        // Cleared only after the first launch is logged, so later starts take the other branch and
        // log the time since start-up instead.
        GamePlayerPrefs::SetIsFirstLaunch(false);
    } else {
        LogManager::Log_AppLaunch(static_cast<float>(engine::Time::RealtimeSinceStartup()), "app launch");
    }
    if (auto* navigator = ui::SceneNavigator::Instance())
        navigator->LoadMenuLayer(ProjectConstants::SceneNames::GetSceneName(ProjectConstants::Scenes::MainMenu));
    else
        engine::Log::Error("SplashScreen: no scene navigator");
    // Comes after the menu layer has been requested. It is also reached when there is no
    // navigator, as the error above does not end the method.
    SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::HomeUI, {}, false, "");
}

// --- Language chooser (nothing shows it) ---

void SplashScreenController::ShowLanguageOptions(const std::string& defaultLanguage) {
    if (auto* container = languageContainer.Get()) container->SetActive(true);
    if (auto it = listToggles.find(defaultLanguage); it != listToggles.end() && it->second)
        it->second->SetIsOn(true);
    // The tween is defined from 1 to 0, so playing it in reverse fades the chooser in, and
    // ConfirmLanguage plays it forward to fade it out. The container is activated first so that
    // the fade can be seen.
    if (auto* tween = languageOptionTween.Get()) tween->PlayReverse();
}

void SplashScreenController::OnLanguageChanged() {
    ui::Toggle* toggle = ui::Toggle::Current();
    // Only a toggle that is now on selects a language; a change that switches one off is ignored.
    if (!toggle || !toggle->IsOn()) return;
    const std::string& name = toggle->GetGameObject().Name();
    // A name no longer than the prefix holds no language and is ignored. "toggleEnglish" has 13
    // characters and yields "English".
    if (name.size() <= LANGUAGE_TOGGLE_PREFIX) return;
    const std::string language = name.substr(LANGUAGE_TOGGLE_PREFIX);
    ui::Localization::SetLanguage(language);
    GameManager::Instance()->SetupGameFont(language);
}

void SplashScreenController::ConfirmLanguage() {
    ui::Scheduler::Default().RunTask(C_ConfirmLanguage(), ui::Segment::Update, TASK_TAG);
}

engine::Routine SplashScreenController::C_ConfirmLanguage() {
    // The controller may be destroyed during the wait, so this reference is checked before any
    // member is touched again. The tween's duration is copied beforehand for the same reason;
    // without a tween the wait is 0.
    engine::Ref<SplashScreenController> self(this);
    float wait = 0;
    if (auto* tween = languageOptionTween.Get()) {
        tween->PlayForward();
        wait = tween->duration;
    }
    co_await engine::RealSeconds{wait};
    if (self && self->OnLanguageConfirmed) self->OnLanguageConfirmed();
}

void SplashScreenController::ShowLoading() {
    if (auto* container = loadingContainer.Get()) container->SetActive(true);
    if (auto* animation = loadingAnimation.Get()) animation->SetActive(true);
    if (auto* container = languageContainer.Get()) container->SetActive(false);
}

void SplashScreenController::ShowLogo() {
    if (auto* tween = logoFadeOutTween.Get()) {
        engine::Ref<SplashScreenController> self(this);
        // Attached before the tween is played, so its end can't be missed. As the logo's tween
        // runs from 1 to 0, reverse play makes the logo appear.
        tween->onFinished.Add([self] {
            if (self) self->SplashScreenFinished();
        });
        tween->PlayReverse();
    }
}

}  // namespace Nuvo::Keyrun
