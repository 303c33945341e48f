#pragma once
// An achievement helper fed with the shipped tables (achievementProperties, achievement), for tests that
// show the awards screen with rows: the game itself never feeds its achievement engine.
//
//   AchievementHelper* helper = shippedachievements::Load();   // kept across scene loads
//   helper->AchievementManager().SetPropertyValue("songFinish", 10);
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/CSVReader.h"
#include "game/player/AchievementHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace shippedachievements {

inline AchievementHelper* Load() {
    auto* helper = &engine::GameObject::Create("Achievements").AddComponent<AchievementHelper>();
    engine::GameObject::DontDestroyOnLoad(helper->GetGameObject());
    auto properties = engine::Resources::LoadText("achievementProperties");
    auto achievements = engine::Resources::LoadText("achievement");
    EXPECT_TRUE(properties && achievements) << "the shipped achievement tables";
    if (!properties || !achievements) return helper;
    CSVReader::LoadFromString(*properties, [helper](int i, const std::vector<std::string>& f) {
        helper->InitPropertyDataLineRead(i, f);
    });
    CSVReader::LoadFromString(*achievements, [helper](int i, const std::vector<std::string>& f) {
        helper->InitAchievementDataLineRead(i, f);
    });
    helper->DoInitialize();
    return helper;
}

// Rows of each kind on both tabs: claimable (the first song's claimed too unless told), in progress, not begun.
inline void SetSomeProgress(AchievementHelper& helper, bool claimFirstSong = true) {
    auto& engine = helper.AchievementManager();
    engine.SetPropertyValue("songFinish", 10);
    engine.SetPropertyValue("numTimeContinue", 10);
    engine.SetPropertyValue("daily_songFinish", 1);
    engine.SetPropertyValue("daily_totalNoteHit", 300);
    if (!claimFirstSong) return;
    if (auto first = engine.GetAchievement("first_song")) helper.ClaimAchievement(first->Data, nullptr);
}

}  // namespace shippedachievements
