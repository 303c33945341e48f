#pragma once
// The unlock banner: shows an achievement's title and description for SHOW_SECONDS, then hides itself.
// A new achievement while one is shown replaces it and starts the time again; one shown while the banner
// is out of view gets its time once it is back. The banner component stays
// on an active object; `panel` is what shows and hides.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class AchievementBanner : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 2.0f;

    // The house banner (a white card with a gold medal) at the top of the parent; hidden at first.
    static AchievementBanner& Build(engine::GameObject& parent);

    engine::Ref<engine::GameObject> panel;
    engine::Ref<ui::Label> txtTitle;
    engine::Ref<ui::Label> txtDescription;

    void ShowAchievement(const std::string& title, const std::string& description);
    void Hide();
    bool IsShown() const;

protected:
    void OnEnable() override;

private:
    engine::Routine HideLater();
};

}  // namespace Nuvo::Keyrun
