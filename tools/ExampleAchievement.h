#pragma once
// Developer example of driving the achievement engine from a scene: hands the property and achievement
// tables to the achievement helper when it starts, shows the banner when an achievement unlocks, and
// raises sample properties from buttons. Works on the engine of the helper that exists when it starts.
#include <string>

#include "game/player/achievement/Achievement.h"
#include "game/player/achievement/AchievementManager.h"
#include "game/screens/AchievementBanner.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ExampleAchievement : public engine::Component {
public:
    engine::Ref<Nuvo::Keyrun::AchievementBanner> achbanner;
    std::string propertyCSV;
    std::string achievementCSV;

    void OnAchievementUnlocked(Achievement::Achievement& ach);
    void LeftButtonClicked();
    void FinishSong();
    void BuySong();
    void Got5Star();
    void DumpProperties();
    void DumpAchievements();

    void Start() override;

protected:
    void OnDestroy() override;

private:
    void Raise(const std::string& property);
    void Unsubscribe();

    Achievement::AchievementManager* hookedEngine_ = nullptr;
    ui::Delegate<Achievement::Achievement&>::Id hook_ = 0;
};
