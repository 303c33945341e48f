// Every screen and popup in each shipped language: the language is chosen in the game's own language
// popup (no restart), then each screen and popup is opened and every text it shows is read. None may be
// left in another language than the chosen one; the songs' titles and composers, the language names of
// the language popup and icon marks are names, not texts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ads/AdsPopUpModel.h"
#include "game/ads/NativeAdsItem.h"
#include "game/foundation/TrackedBundleVersion.h"
#include "game/player/GameManager.h"
#include "game/screens/AchievementListSceneController.h"
#include "game/screens/ChooseLanguageItemView.h"
#include "game/screens/ChooseLanguagePopUp.h"
#include "game/screens/NewlyUnlockedSongModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SettingSceneController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextRenderer.h"
#include "platform/sdk/NativeAd.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Widget.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MainGameSceneController.h"
#include "tests/game/screens/GameWalk.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/game/screens/ShippedAchievements.h"

namespace {

using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

enum class Script { Latin, Kana, Han, Hangul, Other };

Script Classify(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Script::Latin;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9D)) return Script::Kana;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)) return Script::Han;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
        return Script::Hangul;
    return Script::Other;
}

std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (i + static_cast<size_t>(extra) >= s.size()) extra = 0;
        char32_t code = extra ? (b & (0x3F >> extra)) : b;
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Latin words a Japanese or Korean text may hold: the game's name and symbols read the same everywhere.
const std::set<std::u32string> kInternational = {U"keyrun", U"OK", U"x", U"v"};

// What is wrong with the text for the language, or empty.
std::string Problem(const std::string& text, const std::string& language) {
    const std::u32string wide = Decode(text);
    std::u32string word;
    auto endWord = [&]() -> std::string {
        std::u32string w;
        w.swap(word);
        if (w.empty() || language == "English" || kInternational.contains(w)) return {};
        return "a Latin word";
    };
    for (char32_t c : wide) {
        const Script script = Classify(c);
        if (script == Script::Latin) {
            word.push_back(c);
            continue;
        }
        if (auto p = endWord(); !p.empty()) return p;
        if (language == "English" && script != Script::Other) return "CJK or Hangul";
        if (language == "Japanese" && script == Script::Hangul) return "Hangul";
        if (language == "Korean" && (script == Script::Kana || script == Script::Han)) return "kana or kanji";
    }
    return endWord();
}

class LocalizationWalkTest : public gamewalk::GameWalk {
protected:
    void SetUp() override {
        GameWalk::SetUp();
        ASSERT_TRUE(RunUntil([this] { return nav->CurrentScreen() == "SplashScreen"; }, 60));
        RunFrames(2);
        splashVersion = VersionText();
        ASSERT_TRUE(ReachHome());
        // The awards show rows of every kind (the game leaves its achievement engine empty).
        shippedachievements::SetSomeProgress(*shippedachievements::Load());
        Wait(1);
        for (const auto& song : Nuvo::Keyrun::GameManager::Instance()->storeData->listAllSongs) {
            names.insert(song->name);
            names.insert(song->author);
        }
    }

    static std::string VersionText() {
        for (auto* label : engine::GameObject::FindObjectsOfType<ui::Label>())
            if (label->GetGameObject().Name() == "Version" && label->IsActiveAndEnabled()) {
                return label->Text();
            }
        return {};
    }

    // A label whose text is a name rather than a text of the game.
    bool IsName(const ui::Label& label) const {
        if (names.contains(label.Text())) return true;
        const engine::GameObject& object = label.GetGameObject();
        if (object.Name() == "Mark") return true;  // icon glyphs ("i", "Aa", "!")
        // The language popup's rows name each language as the table heads its column, and in itself.
        for (const engine::GameObject* o = &object; o; o = o->Parent())
            if (o->GetComponent<Nuvo::Keyrun::ChooseLanguageItemView>()) return true;
        // A served ad's texts are the advertiser's, shown as the ad network gives them.
        for (const engine::GameObject* o = &object; o; o = o->Parent()) {
            const auto* ad = o->GetComponent<Nuvo::Keyrun::NativeAdsItem>();
            if (!ad || !ad->isLoaded || !ad->nativeAd) continue;
            const sdk::NativeAd& served = *ad->nativeAd;
            for (const std::string* text : {&served.Title(), &served.Subtitle(), &served.SocialContext(), &served.CallToAction()})
                if (label.Text() == *text) return true;
        }
        return false;
    }

    // Every text on screen now that is in another language than `language`, with where it is.
    std::vector<std::string> Strays(const std::string& language, const std::string& where) const {
        std::vector<std::string> strays;
        for (auto* label : engine::GameObject::FindObjectsOfType<ui::Label>()) {
            if (!label->IsActiveAndEnabled() || label->Text().empty() || label->FinalAlpha() <= 0.01f) continue;
            if (IsName(*label)) continue;
            if (auto problem = Problem(label->Text(), language); !problem.empty()) {
                std::string path = label->GetGameObject().Name();
                for (auto* o = label->GetGameObject().Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
                strays.push_back(where + ": \"" + label->Text() + "\" (" + problem + ") at " + path);
            }
        }
        // Words drawn on the playfield.
        for (auto* text : engine::GameObject::FindObjectsOfType<engine::TextRenderer>()) {
            if (!text->IsActiveAndEnabled() || text->Text().empty() || names.contains(text->Text())) continue;
            if (auto problem = Problem(text->Text(), language); !problem.empty())
                strays.push_back(where + ": \"" + text->Text() + "\" (" + problem + ") on the playfield at " +
                                 text->GetGameObject().Name());
        }
        return strays;
    }

    // Chooses the language in the game's language popup, opened from the settings screen.
    void ChooseLanguage(const std::string& language) {
        Nuvo::Keyrun::ChooseLanguagePopUp* popup = nullptr;
        ASSERT_TRUE(menusteps::PickLanguage(*nav, [this](double s) { Wait(s); }, language, popup));
        Check(language, "language popup");
        popup->ClosePopUp();
        Wait(1);
    }

    void Check(const std::string& language, const std::string& where) {
        for (const std::string& stray : Strays(language, where)) ADD_FAILURE() << language << ", " << stray;
    }

    void Screen(Scenes scene, const std::string& language) {
        SceneManager::Instance()->OpenScene(scene);
        Wait(1.5);
        Check(language, ProjectConstants::SceneNames::GetSceneName(scene));
    }

    void Popup(Scenes popup, const std::string& language, ui::SceneData data = {}) {
        SceneManager::Instance()->OpenPopup(popup, std::move(data));
        Wait(1.5);
        Check(language, ProjectConstants::SceneNames::GetSceneName(popup));
        SceneManager::Instance()->CloseScene();
        Wait(1);
    }

    std::string splashVersion;
    std::set<std::string> names;
};

TEST_F(LocalizationWalkTest, EveryScreenAndPopupShowsOnlyTheChosenLanguage) {
    auto unlocked = std::make_shared<Nuvo::Keyrun::NewlyUnlockedSongModel>();
    const auto& songs = Nuvo::Keyrun::GameManager::Instance()->storeData->listAllSongs;
    ASSERT_GE(songs.size(), 2u);
    unlocked->newlyUnlockedSongs = {songs[0], songs[1]};

    for (const std::string language : {"Japanese", "Korean", "English"}) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        Screen(Scenes::HomeUI, language);
        Screen(Scenes::SongList, language);
        Screen(Scenes::AchievementListUI, language);
        auto* awards =
            dynamic_cast<Nuvo::Keyrun::AchievementListSceneController*>(nav->FindScene("AchievementListUI"));
        ASSERT_NE(awards, nullptr);
        awards->tabButtons.back()->SetIsOn(true);  // the daily tab
        Wait(0.5);
        Check(language, "AchievementListUI daily");
        Screen(Scenes::SettingUI, language);
        Popup(Scenes::LivesPopup, language);
        Popup(Scenes::RatePopUp, language);
        Popup(Scenes::ChooseLanguagePopUp, language);
        Popup(Scenes::SongUnlockedPopup, language, unlocked);
        Popup(Scenes::AdsPopup, language, Nuvo::Keyrun::AdsPopUpModel{"", "", ""});
        Popup(Scenes::InviteFriends, language);
        SceneManager::Instance()->OpenExitConfirmation();
        Wait(1.5);
        Check(language, "exit confirmation");
        SceneManager::Instance()->CloseScene();
        Wait(1);
        Popup(Scenes::DailyRewardPopUp, language,
              Nuvo::Keyrun::HomeSceneController::DailyRewardText(engine::DateTime::Now(), 2));
        Popup(Scenes::ShareFacebookPopUp, language);

        // The play screen loading a song, the continue popup over it, and the result screen.
        auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
        level->songData = songs[0];
        Nuvo::Keyrun::GameManager::Instance()->sessionData->currentLevel = level;
        Screen(Scenes::MainGame, language);
        auto* play = nav->FindScene("MainGame");
        ASSERT_NE(play, nullptr);
        Popup(Scenes::ContinuePopup, language, static_cast<Nuvo::Keyrun::MainGameSceneController*>(play));
        Screen(Scenes::ResultUI, language);
        Screen(Scenes::HomeUI, language);
    }
}

TEST_F(LocalizationWalkTest, TheSplashAndTheSettingsShowTheOneVersion) {
    EXPECT_EQ(splashVersion, "v" + engine::Application::Version());
    SceneManager::Instance()->OpenScene(Scenes::SettingUI);
    Wait(1.5);
    EXPECT_EQ(VersionText(), splashVersion);
    EXPECT_EQ(TrackedBundleVersion::Current().GetVersionString(), engine::Application::Version());
}

}  // namespace
