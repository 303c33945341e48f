/*
 * Drives the language popup inside a simulated game world and checks what a choice of language
 * changes. The fixture loads a text table, registers a home backdrop and the popup's scene, then
 * opens home; each test then opens the popup through SceneManager. Choices arrive by a tap on a
 * row, by a direct call or by a LanguageChanged message on the bus. Results are read from the row
 * marks, the localization state, the saved preference, the log and the recorded events. Frames
 * must run after each tap or message before its result is read.
 */
#include "game/screens/ChooseLanguagePopUp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/FontLibrary.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/telemetry/EventWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::ChooseLanguageItemView;
using Nuvo::Keyrun::ChooseLanguagePopUp;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

// The shipped table when the source tree has it, else a small one with the same columns.
std::string ShippedTable() {
    // A file that can't be opened leaves the text empty, which is what selects the built-in table
    // below.
    std::ifstream in(std::filesystem::path(engine::Paths::AssetsPath()) / "Localization.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty()) return text.str();
    // The title has to differ between the English and Japanese columns, because a later test
    // checks that it changes with the language.
    return "KEY,English,Japanese,Korean\n"
           "pu_language_title,Language,\xE8\xA8\x80\xE8\xAA\x9E,\xEC\x96\xB8\xEC\x96\xB4\n"
           "pu_language_btn_close,Close,Close-ja,Close-ko\n";
}

class ChooseLanguagePopUpTest : public testsupport::PopupWorld<testsupport::EventWorld> {
protected:
    void SetUp() override {
        EventWorld::SetUp();
        // The table goes in before LoadLanguage, and both scenes are registered before OpenHome
        // and Open ask for them by name.
        ASSERT_TRUE(ui::Localization::Load(ShippedTable()));
        ui::Localization::LoadLanguage();
        testsupport::RegisterBackdropScene(SceneNames::GetSceneName(Scenes::HomeUI));
        ChooseLanguagePopUp::RegisterScene();
        OpenHome();
    }
    ChooseLanguagePopUp& Open() {
        SceneManager::Instance()->OpenPopup(Scenes::ChooseLanguagePopUp);
        // The popup is looked up only after these frames, which give the opening time to finish.
        RunFrames(20);
        auto* popup = dynamic_cast<ChooseLanguagePopUp*>(nav_->FindScene(ChooseLanguagePopUp::SCENE_NAME));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // The name must match exactly here, case included. An unknown name records a failure and
    // yields the first row, so the caller still gets a valid reference as long as the list isn't
    // empty.
    static ChooseLanguageItemView& Row(ChooseLanguagePopUp& popup, const std::string& language) {
        for (auto& row : popup.listLanguage)
            if (row->language == language) return *row;
        ADD_FAILURE() << "no row " << language;
        return *popup.listLanguage.front();
    }
    // Maps each language to whether its row is marked. On the way it checks that a row shows
    // exactly one of its two states, the selected mark or the choose button. The map sorts by
    // name, so comparisons don't depend on the order of the rows.
    static std::map<std::string, bool> Marks(ChooseLanguagePopUp& popup) {
        std::map<std::string, bool> marks;
        for (auto& row : popup.listLanguage) {
            EXPECT_NE(row->selected->GetGameObject().ActiveSelf(), row->chooseLanuage->ActiveSelf());
            marks[row->language] = row->selected->GetGameObject().ActiveSelf();
        }
        return marks;
    }
    void Tap(const engine::GameObject& object) {
        testsupport::TapCentre(object);
        RunFrames(3);
    }
    // Counts the popup's events that carry exactly this choice. The event name is tested first, so
    // attributes are parsed only for popup interactions.
    int EventCount(const std::string& choice) {
        int n = 0;
        for (const auto& e : Plugin()->Events()) {
            if (e.name != "Interact_With_Popup") continue;
            const auto attributes = Parse(e.attributesJson);
            if (Value(attributes, "type") == "language popup" && Value(attributes, "player_choice") == choice) ++n;
        }
        return n;
    }
};

TEST_F(ChooseLanguagePopUpTest, OpensWithTheLanguageInEffectMarked) {
    // Set before the popup opens, so the marks must come from the language in effect and not from
    // a default.
    ui::Localization::SetLanguage("Korean");
    auto& popup = Open();
    // Two rows with one name would merge into one map entry in Marks, so the row count is checked
    // separately.
    ASSERT_EQ(popup.listLanguage.size(), 3u);
    EXPECT_EQ(Marks(popup), (std::map<std::string, bool>{{"English", false}, {"Japanese", false}, {"Korean", true}}));
    EXPECT_EQ(Row(popup, "Japanese").lbLanguage->Text(), "Japanese");
    // Names match ignoring case.
    popup.SelectLanguageController("jAPANESE");
    EXPECT_EQ(Marks(popup), (std::map<std::string, bool>{{"English", false}, {"Japanese", true}, {"Korean", false}}));
}

TEST_F(ChooseLanguagePopUpTest, PickingARowSwitchesTextsFontAndMarks) {
    auto& fonts = engine::FontLibrary::Shared();
    // Without an installed Japanese font, its name is mapped to the Latin font's file. The switch
    // can then load a font under the expected name, and the check for the load error in the log
    // stays meaningful.
    if (!fonts.IsInstalled(Nuvo::Keyrun::GameManager::FONT_RESOURCE_JAPANESE))
        fonts.Map(Nuvo::Keyrun::GameManager::FONT_RESOURCE_JAPANESE, fonts.Resolve("Fonts/fontLatin")->file);
    auto& popup = Open();
    EXPECT_TRUE(Marks(popup)["English"]);
    auto* title = popup.GetGameObject().GetComponentInChildren<ui::Label>();
    ASSERT_NE(title, nullptr);

    Tap(Row(popup, "Japanese").btnChoose->GetGameObject());
    EXPECT_EQ(ui::Localization::CurrentLanguage(), "Japanese");
    // The choice must also reach the preferences, not only the running state.
    EXPECT_EQ(engine::Prefs::GetString(ui::Localization::PREF_KEY), "Japanese");
    EXPECT_EQ(Marks(popup), (std::map<std::string, bool>{{"English", false}, {"Japanese", true}, {"Korean", false}}));
    EXPECT_EQ(ui::Label::ReferenceFont(), Nuvo::Keyrun::GameManager::FONT_RESOURCE_JAPANESE);
    EXPECT_FALSE(LogLines().Contains("Can't load Japanese font from resource"));
    EXPECT_EQ(EventCount("change language to Japanese"), 1);
    // Labels showing table keys follow at once; the popup stays open.
    std::string titleText;
    // The title is found by its table key, not by its position in the popup. If no label has the
    // key, the text stays empty.
    for (auto* label : popup.GetGameObject().GetComponentsInChildren<ui::Label>())
        if (label->LocalizationKey() == "pu_language_title") titleText = label->Text();
    EXPECT_EQ(titleText, ui::Localization::Get("pu_language_title"));
    // The comparison above would also hold if neither the label nor the table had left English, so
    // this one proves a real change.
    EXPECT_NE(titleText, "Language");
    EXPECT_EQ(nav_->CurrentPopup(), ChooseLanguagePopUp::SCENE_NAME);

    // The language already in effect is still logged and announced.
    Tap(Row(popup, "Japanese").btnChoose->GetGameObject());
    // The count goes from 1 to 2 although the language didn't change.
    EXPECT_EQ(EventCount("change language to Japanese"), 2);
}

TEST_F(ChooseLanguagePopUpTest, AClosedPopupNoLongerListens) {
    auto& popup = Open();
    Tap(*popup.GetGameObject().FindChild("Card/ButtonClose"));
    RunFrames(30);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    EXPECT_EQ(EventCount("close"), 1);
    // Announced straight on the bus, with no row tapped, so an event could come only from a popup
    // that is still subscribed.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LanguageChanged, std::string("Korean")));
    RunFrames(3);
    EXPECT_EQ(EventCount("change language to Korean"), 0);

    // Opened again, it listens again, once.
    auto& again = Open();
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LanguageChanged, std::string("Korean")));
    RunFrames(3);
    // A subscription left over from the first opening would make this 2.
    EXPECT_EQ(EventCount("change language to Korean"), 1);
    EXPECT_TRUE(Marks(again)["Korean"]);
}

TEST_F(ChooseLanguagePopUpTest, AMessageWithoutANameIsRefused) {
    auto& popup = Open();
    // The payload is an int where a language name is expected. The popup must log this and leave
    // the English mark alone.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LanguageChanged, 42));
    RunFrames(3);
    EXPECT_TRUE(LogLines().Contains("a language change without a language name"));
    EXPECT_TRUE(Marks(popup)["English"]);
}

TEST_F(ChooseLanguagePopUpTest, RenderedInJapanese) {
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open();
    Tap(Row(popup, "Japanese").btnChoose->GetGameObject());
    RunFrames(10);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "chooselanguage.png"));
    for (auto& row : popup.listLanguage) {
        const auto rect = ui::Widget::Of(row->GetGameObject())->ScreenRect();
        // Each row must lie fully within the target's height of 960: a row at y = 900 with a
        // height of 80 would end at 980 and fail.
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.y + rect.h, 960);
    }
}

}  // namespace
