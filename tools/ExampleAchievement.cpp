/*
 * Connects the sample buttons to the achievement engine and the engine back to the banner. A
 * button raises a property by one through the current helper; when the engine unlocks something,
 * the handler added in Start shows its name and description. Start has to run before unlocks can
 * reach the banner.
 */
#include "tools/ExampleAchievement.h"

#include "game/player/AchievementHelper.h"
#include "platform/engine/Log.h"

// Start may run again (a scene calling it by hand): the handler stays subscribed once.
void ExampleAchievement::Start() {
    AchievementHelper::InitializeWithCSV(propertyCSV, achievementCSV);
    auto* helper = AchievementHelper::Instance();
    if (!helper) return;
    Unsubscribe();
    auto& manager = helper->AchievementManager();
    engine::Ref<ExampleAchievement> self(this);
    // The engine is remembered with the handler id because Unsubscribe must know which engine the
    // id belongs to.
    hookedEngine_ = &manager;
    hook_ = manager.OnAchievementUnlocked.Add([self](Achievement::Achievement& a) {
        if (auto* example = self.Get()) example->OnAchievementUnlocked(a);
    });
}

void ExampleAchievement::Unsubscribe() {
    // Only while the engine subscribed to is still the current helper's (a destroyed helper took it along).
    auto* helper = AchievementHelper::Instance();
    // The addresses are compared before hookedEngine_ is used, so a pointer to a destroyed engine
    // is never followed.
    if (helper && hookedEngine_ == &helper->AchievementManager()) hookedEngine_->OnAchievementUnlocked.Remove(hook_);
    hookedEngine_ = nullptr;
    hook_ = 0;
}

void ExampleAchievement::OnDestroy() { Unsubscribe(); }

void ExampleAchievement::OnAchievementUnlocked(Achievement::Achievement& ach) {
    if (auto* banner = achbanner.Get()) banner->ShowAchievement(ach.DisplayName(), ach.Description());
}

// Does nothing while there is no helper.
void ExampleAchievement::Raise(const std::string& property) {
    if (auto* helper = AchievementHelper::Instance()) helper->AchievementManager().IncreaseAchievementProperty(property, 1, false);
}

void ExampleAchievement::LeftButtonClicked() { Raise("LeftButtonClicked"); }
void ExampleAchievement::FinishSong() { Raise("songfinished"); }
void ExampleAchievement::BuySong() { Raise("songowned"); }
void ExampleAchievement::Got5Star() { Raise("song5star"); }
void ExampleAchievement::DumpProperties() { engine::Log::Info("Dumping properties..."); }
void ExampleAchievement::DumpAchievements() { engine::Log::Info("Dumping achievements..."); }
