/*
 * Runs the lives popup inside a real scene stack and checks what a player sees and what gets
 * recorded. The fixture registers a plain home scene and the popup, opens home, and sets the
 * player to 3 lives. Open then prepares the ads and lets LivesManager bring the popup up, and Tap
 * sends input to a widget's place on screen. Results are read back from labels, the life count,
 * the analytics events and the stored session-log files. The last test renders the popup in
 * software and saves it as a PNG.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/ads/MediationAdapter.h"
#include "game/player/GameManager.h"
#include "game/player/GameRecord.h"
#include "game/player/LivesExchangeItem.h"
#include "game/player/LivesManager.h"
#include "game/player/LivesPopUpController.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/GradientImage.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/telemetry/EventWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::LivesExchangeItem;
using Nuvo::Keyrun::LivesPopUpController;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Utils::LivesManager;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;
using sdk::AdMediation;

// Adds nothing to the base controller; it exists so that a scene lies beneath the popup.
class Home : public ui::SceneController {};

class LivesPopUpLookTest : public testsupport::EventWorld {
protected:
    // Scenes are registered before the navigator is created and asked to open one, and the frames
    // between the steps let new components start. The screen size is fixed first so that layout
    // and tap positions do not depend on the machine.
    void SetUp() override {
        EventWorld::SetUp();
        const std::string home = SceneNames::GetSceneName(Scenes::HomeUI);
        ui::SceneNavigator::RegisterScene(home, [home](GameObject& layer) {
            auto& root = GameObject::Create(home, &layer);
            auto& backdrop = root.AddComponent<Nuvo::Keyrun::GradientImage>();
            backdrop.Stretch();
            backdrop.SetGradient(engine::Color::FromBytes(24, 22, 58), engine::Color::FromBytes(66, 30, 98));
            return &root.AddComponent<Home>();
        });
        LivesPopUpController::RegisterScene();
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        SceneManager::Instance()->Initialize();
        SceneManager::Instance()->OpenScene(Scenes::HomeUI);
        RunFrames(3);
        Nuvo::Keyrun::GameManager::Instance()->configs->maxLifeGuestUser = 20;
        LivesManager::Instance()->Initialize();
        // Well below the cap of 20, so a reward of 2 shows in full as 5.
        ProfileHelper::Instance()->SetCurrentLife(3);
    }
    void TearDown() override {
        // The size is a static canvas setting and would otherwise carry over into the next test.
        ui::Canvas::SetScreenSize(std::nullopt);
        EventWorld::TearDown();
    }

    // Ads filled (or not) and loaded, then the popup opened the way a song start opens it.
    LivesPopUpController& Open(AdMediation::Behaviour ads) {
        AdMediation::SetBehaviour(ads);
        Vantor::MediationAdapter::OnBeforeSceneLoad();
        RunFrames(40);  // past the SDK's load delay
        // Goes through LivesManager rather than the navigator, so the manager's own way of opening
        // the popup is covered too. The scene is looked up after 30 frames, once it has had time
        // to open.
        LivesManager::Instance()->SuggestRechargeLives();
        RunFrames(30);
        auto* popup = dynamic_cast<LivesPopUpController*>(nav_->FindScene(LivesManager::LIVES_POPUP));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    bool PopupOpen() const { return nav_->IsOpen(LivesManager::LIVES_POPUP); }
    // Aims at the centre of the object's screen rectangle, so the press goes through input
    // handling instead of calling a handler. The object needs a widget and a finished layout;
    // frames must cover whatever the tap sets off, such as a whole video.
    void Tap(const GameObject& object, int frames = 30) {
        engine::Input::InjectTap(1, ui::Widget::Of(object)->ScreenRect().Center());
        RunFrames(frames);
    }
    // The popup interaction events of this popup, as "choice/reward/value".
    std::vector<std::string> PopupEvents() const {
        std::vector<std::string> out;
        for (const auto& e : Plugin()->Events()) {
            if (e.name != "Interact_With_Popup") continue;
            const auto a = Parse(e.attributesJson);
            if (Value(a, "type") == "lives popup")
                out.push_back(Value(a, "player_choice") + "/" + Value(a, "reward") + "/" + Value(a, "value"));
        }
        return out;
    }
    // Calling front() on an empty list is undefined, so the popup must have built its offer first.
    static LivesExchangeItem& Offer(LivesPopUpController& popup) { return *popup.listLivesExchangeItem.front(); }
    // The session-log lines this popup stored, as their "sub_type" values.
    static std::vector<std::string> SessionLogChoices() {
        std::vector<std::string> out;
        const std::string docs = Vantor::Paths::DocumentsDirectory();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(docs))
            if (entry.path().filename().string().rfind("vtSessionLog_", 0) == 0)
                names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting the names makes the result repeatable.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            const auto text = Vantor::FileHelper::LoadFile(docs, name, true);
            // With exceptions turned off, a missing or malformed file parses to a discarded value,
            // which the is_object check then skips.
            const auto json = Vantor::Json::parse(text.value_or(""), nullptr, false);
            if (!json.is_object() || !json.contains("log")) continue;
            const std::string line = json["log"].get<std::string>();
            if (line.find("event_name=ui_popup") == std::string::npos ||
                line.find(";;;type=livespopup") == std::string::npos)
                continue;
            // The marker ";;;sub_type=" is 12 characters long, so the substring starts at the
            // value and runs to the end of the line: ";;;sub_type=close" gives "close". Any field
            // written after it would become part of the result.
            const auto at = line.find(";;;sub_type=");
            out.push_back(at == std::string::npos ? "<none>" : line.substr(at + 12));
        }
        return out;
    }

    ui::SceneNavigator* nav_ = nullptr;
};

TEST_F(LivesPopUpLookTest, ShowsTheLivesAndTheVideoOffer) {
    auto& popup = Open(AdMediation::Behaviour::NoFill);
    ASSERT_TRUE(popup.lbCurrentLives);
    EXPECT_EQ(popup.lbCurrentLives->Text(), "3");
    ASSERT_EQ(popup.listLivesExchangeItem.size(), 1u);
    EXPECT_EQ(Offer(popup).lblEnergySupply->Text(), "x2");
    EXPECT_EQ(Offer(popup).lblRubyPrice->Text(), "Watch Ad");
    // Without a video the offer's button is disabled.
    ASSERT_TRUE(popup.buyButton);
    EXPECT_FALSE(popup.buyButton->Interactable());

    // The count follows the profile while the popup is open.
    ProfileHelper::Instance()->SetCurrentLife(4);
    // The label is refreshed while frames run, not inside SetCurrentLife, so a few frames pass
    // before it is read.
    RunFrames(3);
    EXPECT_EQ(popup.lbCurrentLives->Text(), "4");
}

TEST_F(LivesPopUpLookTest, TappingTheOfferWithAVideoPaysTheLivesAndCloses) {
    auto& popup = Open(AdMediation::Behaviour::Fill);
    ASSERT_TRUE(popup.buyButton->Interactable());
    // Waits for the video's full length plus 30 frames, enough for the reward to be paid and the
    // popup to close.
    Tap(popup.buyButton->GetGameObject(), int(AdMediation::ShowSeconds() * 60) + 30);
    EXPECT_EQ(LivesManager::Instance()->CurrentLife(), 5);
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 2);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(PopupEvents(), std::vector<std::string>{"watch ad for lives/Lives/2"});
    // The session log holds the same choice in lower case without spaces: "watch ad for lives"
    // becomes "watchadforlives".
    EXPECT_EQ(SessionLogChoices(), std::vector<std::string>{"watchadforlives"}) << "one session-log line per tap";
}

// A video is ready here, so the unchanged 3 lives come from the choice to close and not from a
// lack of ads.
TEST_F(LivesPopUpLookTest, TheCloseButtonClosesWithoutPaying) {
    auto& popup = Open(AdMediation::Behaviour::Fill);
    auto* close = popup.GetGameObject().FindChild("Card/BtnClose");
    ASSERT_NE(close, nullptr);
    Tap(*close);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(LivesManager::Instance()->CurrentLife(), 3);
    EXPECT_EQ(PopupEvents(), std::vector<std::string>{"close/none/0"});
    EXPECT_EQ(SessionLogChoices(), std::vector<std::string>{"close"}) << "one session-log line per tap";
}

// A non-empty environment variable wins. Otherwise the folder sits beside the one holding the
// executable, so /b/bin/tests gives /b/screenshots. If the /proc link cannot be read, a path
// relative to the working directory is used.
std::filesystem::path ScreenshotDir() {
    if (const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("screenshots") : exe.parent_path().parent_path() / "screenshots";
}

TEST_F(LivesPopUpLookTest, Rendered) {
    // Drops the fixed 1080 by 1920 size from SetUp before the smaller target is made; the bounds
    // below are checked against the target's width of 540.
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open(AdMediation::Behaviour::Fill);
    RunFrames(20);
    const auto png = engine::ImageCodec::EncodePng(target.RenderFrame());
    ASSERT_TRUE(png.Ok()) << png.error;
    std::filesystem::create_directories(ScreenshotDir());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(ScreenshotDir() / "livespopup.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
    const auto rect = ui::Widget::Of(Offer(popup).GetGameObject())->ScreenRect();
    EXPECT_GE(rect.x, 0);
    EXPECT_LE(rect.x + rect.w, 540);
    // The offer's button is lit cyan when a video is there.
    const auto watch = target.AtScreen(ui::Widget::Of(popup.buyButton->GetGameObject())->ScreenRect().Center() +
                                       engine::Vec2{-40, 12});
    EXPECT_GT(watch.b, 180);
}

}  // namespace
