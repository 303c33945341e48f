/*
 * Drives the lives popup's controller directly, with no scene opened or picture drawn. The fixture
 * puts an offer item, a button and the controller on one object. Tests then activate the popup,
 * press the offer through BuyEnergySupply or hand in a video result themselves. Outcomes are read
 * from the life count in LivesManager, the day's granted lives in GameRecord and the recorded life
 * bar triggers.
 */
#include "game/player/LivesPopUpController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/ads/MediationAdapter.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/GameRecord.h"
#include "game/player/LivesExchangeItem.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/AdMediation.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::LivesExchangeItem;
using Nuvo::Keyrun::LivesPopUpController;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Utils::LivesManager;
using Nuvo::Utils::MessageBus::MessageBus;

class LivesPopUpControllerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-livespopup-assets");
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        MessageBus::Instance()->Initialize();
        GameManager::Instance()->LoadGameConfigDataFromLocal();
        // This cap is what the clamping check relies on: 19 lives plus a reward of 2 must stop at
        // 20.
        GameManager::Instance()->configs->maxLifeGuestUser = 20;
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        LivesManager::Instance()->Initialize();

        auto& object = engine::GameObject::Create("LivesPopup");
        item_ = &object.AddComponent<LivesExchangeItem>();
        buy_ = &object.AddComponent<ui::Button>();
        popup_ = &object.AddComponent<LivesPopUpController>();
        popup_->listLivesExchangeItem.push_back(item_);
        popup_->buyButton = buy_;
        // The callback captures this and appends to a fixture member, so a test that opens the
        // popup more than once has to clear triggers_ itself.
        popup_->lifeBarEffect = [this](const std::string& t) { triggers_.push_back(t); };
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(assets_, ec);
    }
    std::string assets_;
    LivesExchangeItem* item_ = nullptr;
    ui::Button* buy_ = nullptr;
    LivesPopUpController* popup_ = nullptr;
    std::vector<std::string> triggers_;
};

TEST_F(LivesPopUpControllerTest, ActivationOffersTheVideoAmountOnceAndDisablesBuyingWithoutAVideo) {
    popup_->OnActivated();
    popup_->OnActivated();  // activated again: still one subscription
    EXPECT_EQ(item_->price, 0);
    EXPECT_EQ(item_->livesValue, 2);
    EXPECT_EQ(item_->LifeItemClickedCount(), 1u);
    EXPECT_FALSE(buy_->Interactable());

    // Enabled by hand so that the check after the press shows the press itself disabling the
    // button, not a leftover from activation.
    buy_->SetInteractable(true);
    item_->BuyEnergySupply();
    EXPECT_TRUE(LogLines().Contains("Reward Video Unavailable!"));
    EXPECT_FALSE(buy_->Interactable());
}

TEST_F(LivesPopUpControllerTest, TheDailyAllowanceCountsLivesAndAFailedVideoGrantsNothing) {
    popup_->OnActivated();
    LivesManager::Instance()->SetLife(3);
    popup_->OnRewardedVideoResult(false);
    EXPECT_EQ(LivesManager::Instance()->CurrentLife(), 3);
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 0);

    // Five videos at 2 lives each take the count from 3 to 13 and the day's total to 10, the full
    // allowance.
    for (int video = 0; video < 5; ++video) popup_->OnRewardedVideoResult(true);
    EXPECT_EQ(LivesManager::Instance()->CurrentLife(), 13);
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 10);
    EXPECT_EQ(triggers_, std::vector<std::string>(5, "life2"));

    // The sixth press only closes: no video is asked for and the button is left as it is.
    buy_->SetInteractable(true);
    item_->BuyEnergySupply();
    // The log is searched as a whole, so this holds because nothing earlier in the test pressed
    // the offer.
    EXPECT_FALSE(LogLines().Contains("Do OnLifeItemClicked"));
    EXPECT_TRUE(buy_->Interactable());

    // Rewards are clamped to the maximum.
    LivesManager::Instance()->SetLife(19);
    popup_->OnRewardedVideoResult(true);
    EXPECT_EQ(LivesManager::Instance()->CurrentLife(), 20);
}

TEST_F(LivesPopUpControllerTest, AWatchedVideoGrantsItsLivesAndAnEarlyCloseNothing) {
    using sdk::AdMediation;
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        // The behaviour is chosen before the adapter starts, so the ad loaded during the following
        // frames already follows it.
        AdMediation::SetBehaviour(watch ? AdMediation::Behaviour::Fill : AdMediation::Behaviour::CloseEarly);
        Vantor::MediationAdapter::OnBeforeSceneLoad();
        RunFrames(40);  // past the SDK's load delay
        // Both passes share one world, so lives, the daily total and the triggers go back to known
        // values before the popup is activated again.
        LivesManager::Instance()->SetLife(5);
        GameRecord::SetLivesRewardedToday(0);
        triggers_.clear();
        popup_->OnActivated();
        ASSERT_TRUE(buy_->Interactable());
        item_->BuyEnergySupply();
        EXPECT_TRUE(LogLines().Contains("Do OnLifeItemClicked (0/10): ShowRewardedVideoAd!"));
        // Converts the ad's length to frames at 60 per second, with 5 spare for the result to
        // arrive. A full watch gives 5 + 2 = 7 lives.
        RunFrames(int(AdMediation::ShowSeconds() * 60) + 5);
        EXPECT_EQ(LivesManager::Instance()->CurrentLife(), watch ? 7 : 5);
        EXPECT_EQ(GameRecord::LivesRewardedToday(), watch ? 2 : 0);
        EXPECT_EQ(triggers_.size(), watch ? 1u : 0u);
    }
}

}  // namespace
