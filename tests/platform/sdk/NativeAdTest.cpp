/*
 * Follows a NativeAd from LoadAd through its callbacks, impressions, clicks and icon download.
 * Loading is asynchronous: LoadAd only starts it, and the result arrives while frames run, so the
 * tests advance time with RunFrames or Loaded. The row and buttons passed to
 * RegisterGameObjectForImpression decide when an impression counts and which clicks belong to the
 * ad. Whether a load succeeds is set for the whole class through SetBehaviour.
 */
#include "platform/sdk/NativeAd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using sdk::AdMediation;
using sdk::NativeAd;

class NativeAdTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The behaviour is shared by all ads and outlives a test; FailuresCarryTheirError leaves
        // it on LoadFail, so it is set back before each test.
        NativeAd::SetBehaviour(AdMediation::Behaviour::Fill);
    }
    void Loaded() { RunFrames(40); }  // past the load delay
};

TEST_F(NativeAdTest, LoadsTextsAfterTheDelayAndCountsOneImpressionPerLoad) {
    auto& row = GameObject::Create("Row");
    auto& button = GameObject::Create("Button", &row).AddComponent<ui::Button>();
    NativeAd ad("slot-1");
    int loaded = 0, impressions = 0;
    ad.onLoaded = [&] { ++loaded; };
    ad.onWillLogImpression = [&] { ++impressions; };
    ad.RegisterGameObjectForImpression(row, {&button});
    ad.LoadAd();
    EXPECT_EQ(loaded, 0) << "never inside the call";
    EXPECT_TRUE(ad.IsLoading());
    // Five frames are still within the delay, which shows that the load waits for time and not
    // just for the next frame.
    RunFrames(5);
    EXPECT_EQ(loaded, 0);
    Loaded();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad.IsLoaded());
    const auto expected = NativeAd::DefaultContent("slot-1");
    EXPECT_EQ(ad.Title(), expected.title);
    EXPECT_EQ(ad.CallToAction(), expected.callToAction);
    EXPECT_EQ(ad.IconUrl(), expected.iconUrl);
    EXPECT_EQ(impressions, 1);
    // The row stays visible for ten more frames, which must not count again.
    RunFrames(10);
    EXPECT_EQ(ad.Impressions(), 1) << "one impression per load";

    // The second load uses the same registration; a new load is enough to earn a new impression.
    ad.LoadAd();
    Loaded();
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(ad.Impressions(), 2);
}

TEST_F(NativeAdTest, HiddenRowsCountNoImpression) {
    auto& row = GameObject::Create("Row");
    row.SetActive(false);
    NativeAd ad("slot-1");
    ad.RegisterGameObjectForImpression(row, {});
    ad.LoadAd();
    // The load itself does not depend on the row being visible. The impression is held back until
    // the row is active, and then one frame is enough to count it.
    Loaded();
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(ad.Impressions(), 0);
    row.SetActive(true);
    RunFrames(1);
    EXPECT_EQ(ad.Impressions(), 1);
}

TEST_F(NativeAdTest, FailuresCarryTheirError) {
    struct Case {
        AdMediation::Behaviour behaviour;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{{AdMediation::Behaviour::NoFill, NativeAd::NO_FILL_ERROR},
                                           {AdMediation::Behaviour::LoadFail, NativeAd::NETWORK_ERROR}}) {
        NativeAd::SetBehaviour(c.behaviour);
        // Each case gets a fresh ad, so no state from the previous failure carries over.
        NativeAd ad("slot");
        std::vector<std::string> errors;
        ad.onFailed = [&](const std::string& e) { errors.push_back(e); };
        ad.onLoaded = [] { ADD_FAILURE() << "no fill must not load"; };
        ad.LoadAd();
        Loaded();
        // Comparing the whole list checks the text and also that the failure was reported exactly
        // once.
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        EXPECT_FALSE(ad.IsLoaded());
        EXPECT_TRUE(ad.Title().empty());
    }
}

TEST_F(NativeAdTest, ClicksCountOnlyOnRegisteredButtonsOfALoadedAd) {
    auto& row = GameObject::Create("Row");
    auto& registered = GameObject::Create("Cta", &row).AddComponent<ui::Button>();
    auto& other = GameObject::Create("Other", &row).AddComponent<ui::Button>();
    NativeAd ad("slot");
    int clicks = 0;
    ad.onClicked = [&] { ++clicks; };
    // Both buttons sit under the registered row, but only the one in this list counts for the ad.
    ad.RegisterGameObjectForImpression(row, {&registered});
    registered.Click();
    EXPECT_EQ(clicks, 0) << "nothing to click before the ad has loaded";
    ad.LoadAd();
    Loaded();
    registered.Click();
    other.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ad.Clicks(), 1);
}

TEST_F(NativeAdTest, DestroyedAdsHearNothingMore) {
    auto& row = GameObject::Create("Row");
    auto& button = GameObject::Create("Cta", &row).AddComponent<ui::Button>();
    int calls = 0;
    {
        // The ad is destroyed while its load is still pending, whereas the row, the button and the
        // counter live on. Both the end of the delay and the click then come after its death, and
        // neither may reach its callbacks.
        auto ad = std::make_unique<NativeAd>("slot");
        ad->onLoaded = [&] { ++calls; };
        ad->RegisterGameObjectForImpression(row, {&button});
        ad->LoadAd();
    }
    Loaded();
    button.Click();
    EXPECT_EQ(calls, 0);
}

TEST_F(NativeAdTest, IconArrivesAfterItsDownload) {
    NativeAd ad("slot");
    // This early request is not remembered: after the ad has loaded there is still no icon until
    // LoadIconImage is called again.
    ad.LoadIconImage();  // nothing loaded yet: nothing to download
    ad.LoadAd();
    Loaded();
    EXPECT_FALSE(ad.IconImage());
    // The download has a delay of its own, longer than five frames, so the icon stays empty at
    // first.
    ad.LoadIconImage();
    RunFrames(5);
    EXPECT_FALSE(ad.IconImage());
    Loaded();
    ASSERT_TRUE(ad.IconImage());
    EXPECT_GT(ad.IconImage().Width(), 0);
}

}  // namespace
