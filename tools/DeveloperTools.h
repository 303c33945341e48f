#pragma once
// The desktop program's developer switches, in a debug build only (the settings' debug flag in a build
// of any type but Release, Vantor::EnvironmentVariables::IsDebugBuild): F1 opens
// and closes the developer panel, F2 the frame-rate overlay, F3 the achievement example. The options
// --dev-panel, --fps and --achievement-example open them from the start. One object, kept across scenes.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ImGuiLayer.h"

class ExampleAchievement;
namespace Vantor {
class TestFeatures;
}

// What to open at start.
struct DeveloperToolOptions {
    bool panel = false;
    bool fps = false;
    bool achievementExample = false;
};

class DeveloperTools : public engine::Component {
public:
    static constexpr engine::Key PANEL_KEY = engine::Key::F1;
    static constexpr engine::Key FPS_KEY = engine::Key::F2;
    static constexpr engine::Key ACHIEVEMENT_KEY = engine::Key::F3;
    static constexpr const char* OBJECT_NAME = "Developer Tools";

    using Options = DeveloperToolOptions;
    // Takes one of the three options into `options`; false for any other argument.
    static bool ParseOption(const std::string& arg, Options& options);
    // The kept object with the tools, opening what `open` names once the settings allow it.
    static DeveloperTools& Create(Options open = {});

    bool IsAllowed() const;
    void TogglePanel();
    void ToggleFps();
    void ToggleAchievementExample();
    // The panel and the example while open, else none.
    Vantor::TestFeatures* Panel() const;
    ExampleAchievement* Example() const;
    bool FpsVisible() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject& Child(engine::Ref<engine::GameObject>& at, const char* name);
    Options pending_;
    bool fpsVisible_ = false;
    engine::Ref<engine::GameObject> panelObject_;
    engine::Ref<engine::GameObject> fpsObject_;
    engine::Ref<engine::GameObject> exampleObject_;
    engine::Ref<Vantor::TestFeatures> panel_;
    engine::Ref<ExampleAchievement> example_;
    ui::ImGuiLayer::Id exampleGui_ = 0;
};
