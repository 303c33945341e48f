/*
 * Opens and closes three developer tools by key or start-up option, each gated by IsAllowed.
 * Create stores the requested options, and Update applies them on the first allowed frame and then
 * listens for the keys. Each tool lives on a child of the kept object, built on first use. The
 * panel and the frame-rate overlay are hidden and shown again with their state, while the
 * achievement example is destroyed on closing and built anew on opening.
 */
#include "tools/DeveloperTools.h"

#include "framework/GlobalContext.h"
#include "game/screens/AchievementBanner.h"
#include "game/screens/AppUpdatePopup.h"
#include "game/screens/RateMePopup.h"
#include "game/screens/ThankYouPopup.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiLayer.h"
#include "tools/ExampleAchievement.h"
#include "tools/FPS.h"
#include "tools/TestFeatures.h"

#if KEYRUN_HAVE_IMGUI
#include <imgui.h>
#endif

namespace {

constexpr const char* PROPERTY_TABLE = "achievementProperties.csv";
constexpr const char* ACHIEVEMENT_TABLE = "achievement.csv";

// The example's scene buttons, along the bottom of the screen.
void ExampleButtons(ExampleAchievement& example) {
#if KEYRUN_HAVE_IMGUI
    // The window takes 3.6 button heights at the bottom: two rows of buttons plus padding. Each
    // row is 5% of the screen height, so 2000 pixels give 100-pixel buttons and a font scale of
    // 100 / 40 = 2.5; the scale never drops below 1.
    const engine::Vec2 screen = ui::Canvas::ScreenSize();
    const float rowHeight = screen.y * 0.05f;
    ImGui::SetNextWindowPos(ImVec2(0, screen.y - rowHeight * 3.6f));
    ImGui::SetNextWindowSize(ImVec2(screen.x, rowHeight * 3.6f));
    ImGui::Begin("ExampleAchievement", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(std::max(1.0f, rowHeight / 40.0f));
    // Three buttons of 31% fill 93% of the width and leave the rest for spacing.
    const ImVec2 size(screen.x * 0.31f, rowHeight);
    struct Button {
        const char* text;
        void (ExampleAchievement::*press)();
    };
    static constexpr Button buttons[] = {
        {"Left button", &ExampleAchievement::LeftButtonClicked}, {"Finish song", &ExampleAchievement::FinishSong},
        {"Buy song", &ExampleAchievement::BuySong},              {"Got 5 stars", &ExampleAchievement::Got5Star},
        {"Dump properties", &ExampleAchievement::DumpProperties},
        {"Dump achievements", &ExampleAchievement::DumpAchievements},
    };
    // The press is only noted inside the loop and carried out after End, so a handler never runs
    // while the window is still being built.
    void (ExampleAchievement::*pressed)() = nullptr;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        // Buttons 0 and 3 start a new row; the others continue the current one, giving two rows of
        // three.
        if (i % 3 != 0) ImGui::SameLine();
        if (ImGui::Button(buttons[i].text, size)) pressed = buttons[i].press;
    }
    ImGui::End();
    if (pressed) (example.*pressed)();
#else
    (void)example;
#endif
}

}  // namespace

// The assignment doubles as the return value: it sets the flag and yields true. Flags set by
// earlier calls stay, so options add up over several arguments.
bool DeveloperTools::ParseOption(const std::string& arg, Options& options) {
    if (arg == "--dev-panel") return options.panel = true;
    if (arg == "--fps") return options.fps = true;
    if (arg == "--achievement-example") return options.achievementExample = true;
    return false;
}

// Call it once: each call makes a new object without looking for an earlier one, and two sets of
// tools would react to the same keys.
DeveloperTools& DeveloperTools::Create(Options open) {
    auto& object = engine::GameObject::Create(OBJECT_NAME);
    engine::GameObject::DontDestroyOnLoad(object);
    auto& tools = object.AddComponent<DeveloperTools>();
    tools.pending_ = open;
    return tools;
}

bool DeveloperTools::IsAllowed() const {
    // A debug build: the settings' switch and the development build, as the panel's own log lines need.
    return Vantor::GlobalContext::Environment().IsDebugBuild();
}

void DeveloperTools::Update() {
    if (!IsAllowed()) return;
    // The options are taken and cleared together so that they act once. The check above comes
    // first, so they wait in pending_ for as long as the tools are not allowed.
    Options open = pending_;
    pending_ = {};
    // Option and key are joined in one condition, so both in the same frame toggle once instead of
    // opening and closing again.
    if (open.panel || engine::Input::GetKeyDown(PANEL_KEY)) TogglePanel();
    if (open.fps || engine::Input::GetKeyDown(FPS_KEY)) ToggleFps();
    if (open.achievementExample || engine::Input::GetKeyDown(ACHIEVEMENT_KEY)) ToggleAchievementExample();
}

// Creates the child only while the reference is empty and stores it there, so later calls return
// the same object.
engine::GameObject& DeveloperTools::Child(engine::Ref<engine::GameObject>& at, const char* name) {
    if (!at) at = &engine::GameObject::Create(name, &GetGameObject());
    return *at;
}

void DeveloperTools::TogglePanel() {
    if (!IsAllowed()) return;
    // Once built, the panel is only hidden or shown by its object's active flag; the templates
    // below are set a single time.
    if (panel_) {
        panelObject_->SetActive(!panelObject_->ActiveSelf());
        return;
    }
    auto& panel = Child(panelObject_, "TestFeatures").AddComponent<Vantor::TestFeatures>();
    panel.optionalUpdateTemplate = &Nuvo::Keyrun::AppUpdatePopup::MakeOptionalTemplate();
    panel.forceUpdateTemplate = &Nuvo::Keyrun::AppUpdatePopup::MakeForceTemplate();
    panel.rateMeTemplate = &Nuvo::Keyrun::RateMePopup::MakeTemplate();
    panel.thankYouTemplate = &Nuvo::Keyrun::ThankYouPopup::MakeTemplate();
    panel_ = &panel;
}

void DeveloperTools::ToggleFps() {
    if (!IsAllowed()) return;
    if (!fpsObject_) Child(fpsObject_, "FPS").AddComponent<FPS>();
    fpsVisible_ = !fpsVisible_;
    // FPS disables itself in its Awake, so a new overlay must be enabled here as well; the same
    // line switches it off on the next call.
    if (auto* overlay = fpsObject_->GetComponent<FPS>()) overlay->SetEnabled(fpsVisible_);
}

bool DeveloperTools::FpsVisible() const { return fpsVisible_ && fpsObject_; }

void DeveloperTools::ToggleAchievementExample() {
    if (!IsAllowed()) return;
    // Closing removes the drawing callback before destroying the object, and clears example_ at
    // once so that Example() reports none from here on.
    if (example_) {
        ui::ImGuiLayer::Remove(exampleGui_);
        exampleGui_ = 0;
        engine::GameObject::Destroy(*exampleObject_);
        example_.Reset();
        return;
    }
    auto& object = Child(exampleObject_, "ExampleAchievement");
    auto& example = object.AddComponent<ExampleAchievement>();
    // Start hands both texts to the achievement helper, so they have to be filled before it runs.
    // A table that can't be loaded becomes empty text.
    example.propertyCSV = engine::Resources::LoadText(PROPERTY_TABLE).value_or("");
    example.achievementCSV = engine::Resources::LoadText(ACHIEVEMENT_TABLE).value_or("");
    // The banner sits on the screen shown now; it goes with that screen.
    if (auto* canvas = engine::GameObject::Find("Canvas")) example.achbanner = &Nuvo::Keyrun::AchievementBanner::Build(*canvas);
    engine::Ref<ExampleAchievement> self(&example);
    // The layer holds this callback independently of the component, so it captures a reference and
    // checks it on each draw rather than keeping a raw pointer.
    exampleGui_ = ui::ImGuiLayer::AddGui("ExampleAchievement", [self] {
        if (auto* shown = self.Get(); shown && shown->IsActiveAndEnabled()) ExampleButtons(*shown);
    });
    example_ = &example;
}

// A hidden panel still exists but counts as closed, so its object's active flag decides.
Vantor::TestFeatures* DeveloperTools::Panel() const {
    return panelObject_ && panelObject_->ActiveSelf() ? panel_.Get() : nullptr;
}

ExampleAchievement* DeveloperTools::Example() const { return example_.Get(); }

// The layer's callback isn't owned by the object and needs removing by hand; the id is 0 when the
// example isn't open.
void DeveloperTools::OnDestroy() {
    ui::ImGuiLayer::Remove(exampleGui_);
    exampleGui_ = 0;
}
