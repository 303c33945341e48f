/*
 * Drives one native ad row through its life: load, fill, failure, click and delayed reload task.
 * The fixture sets the simulated ad service to fill requests, subscribes to both outcome messages
 * and records what arrives; Row builds the labels, button and icon that the item writes to.
 * Loading is asynchronous, so a test starts it, runs frames through Loaded and only then reads the
 * row, the recorded messages, the log or the analytics events.
 */
#include "game/ads/NativeAdsItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/NativeAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/game/telemetry/EventWorld.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::NativeAdsItem;
namespace bus = Nuvo::Utils::MessageBus;

class NativeAdsItemTest : public testsupport::EventWorld {
protected:
    // Fill is the default for each test; one that wants another outcome must change the behaviour
    // after this and before it loads.
    void SetUp() override {
        EventWorld::SetUp();
        sdk::NativeAd::SetBehaviour(sdk::AdMediation::Behaviour::Fill);
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        camera_ = &GameObject::Create("Camera").AddComponent<engine::Camera>();
        auto* messages = bus::MessageBus::Instance();
        for (auto type : {bus::MessageBusType::NativeAdItemLoaded, bus::MessageBusType::NativeAdItemFailedToLoad})
            messages->Subscribe(type, bus::MessageBus::Handler([this](const bus::Message& m) {
                                    // The cast throws on any other payload type, so receiving a
                                    // message also proves that it carries a GameObject pointer.
                                    heard_.emplace_back(m.messageType, std::any_cast<GameObject*>(m.data));
                                }));
    }

    // A row as the song list builds it: icon with placeholder art, three texts and a call to action.
    NativeAdsItem& Row(bool withCamera = true) {
        auto& object = GameObject::Create("NativeAdRow");
        auto& icon = GameObject::Create("Icon", &object).AddComponent<ui::Image>();
        // Stands for the placeholder art. As the icon's first child it is the object that must be
        // inactive once the downloaded picture shows.
        GameObject::Create("Note", &icon.GetGameObject()).AddComponent<ui::Label>();
        auto label = [&](const char* name) { return &GameObject::Create(name, &object).AddComponent<ui::Label>(); };
        auto* title = label("Title");
        auto* sub = label("SubTitle");
        auto* social = label("Social");
        auto& cta = GameObject::Create("CallToAction", &object);
        auto* ctaText = &GameObject::Create("Text", &cta).AddComponent<ui::Label>();
        // The fields are filled in after the component is added, so the item cannot rely on them
        // while it is being added. iconImage is not set here, yet tests read it after a load: the
        // item finds it by itself.
        auto& ad = object.AddComponent<NativeAdsItem>();
        ad.txtTitle = title;
        ad.txtSubTitle = sub;
        ad.txtSocialContext = social;
        ad.txtCall2Action = ctaText;
        ad.btnCall2Action = &cta.AddComponent<ui::Button>();
        if (withCamera) ad.impressionCamera = camera_;
        return ad;
    }
    // Forty frames are enough for the service to answer with an ad or a failure, but not counted
    // on for the icon, which gets 60 more where it matters.
    void Loaded() { RunFrames(40); }
    // Compares the whole parameter set, so a Click event with an additional parameter, or with
    // another item, is not counted.
    static int Clicks(const std::string& item) {
        const auto events = engine::Analytics::Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.name == "Click" && e.params == engine::AnalyticsParameters{{"item", item}};
        }));
    }

    engine::Camera* camera_ = nullptr;
    // Outcome messages in order of arrival, each with the object that was sent along.
    std::vector<std::pair<bus::MessageBusType, GameObject*>> heard_;
};

TEST_F(NativeAdsItemTest, WithoutImpressionCameraNoAdIsMade) {
    engine::Log::Capture capture;
    // Without a camera the load stops at a warning. No request goes out, so neither outcome
    // message follows, not even the one for a failure.
    auto& ad = Row(false);
    ad.LoadNativeAds("list-ad-1");
    Loaded();
    EXPECT_FALSE(ad.nativeAd);
    EXPECT_TRUE(capture.Contains(NativeAdsItem::NO_CAMERA_WARNING));
    EXPECT_EQ(ad.LoadRequests(), 0);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(NativeAdsItemTest, ALoadedAdFillsTheRowAndAnnouncesIt) {
    engine::Log::Capture capture;
    auto& ad = Row();
    ad.LoadNativeAds("list-ad-1");
    EXPECT_TRUE(capture.Contains("=====+++++++LOADING NATIVE ADS with ID list-ad-1"));
    // The answer needs later frames, so the flag must still be false right after the call.
    EXPECT_FALSE(ad.isLoaded);
    Loaded();
    const auto content = sdk::NativeAd::DefaultContent("list-ad-1");
    EXPECT_TRUE(ad.isLoaded);
    EXPECT_EQ(ad.loadCount, 1);
    EXPECT_TRUE(capture.Contains("NATIVE ADS: Ad Loaded 1"));
    EXPECT_EQ(ad.txtTitle->Text(), content.title);
    EXPECT_EQ(ad.txtSubTitle->Text(), content.subtitle);
    EXPECT_EQ(ad.txtSocialContext->Text(), content.socialContext);
    EXPECT_TRUE(ad.txtSocialContext->GetGameObject().ActiveSelf());
    EXPECT_EQ(ad.txtCall2Action->Text(), content.callToAction);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].first, bus::MessageBusType::NativeAdItemLoaded);
    EXPECT_EQ(heard_[0].second, &ad.GetGameObject());
    // Filling the row already counts as one impression; no separate call reports it.
    EXPECT_EQ(ad.nativeAd->Impressions(), 1);

    // The icon shows once its download has arrived, over the placeholder art.
    RunFrames(60);
    ASSERT_TRUE(ad.m_sprite);
    EXPECT_EQ(ad.iconImage->GetTexture(), ad.m_sprite.GetTexture());
    EXPECT_FALSE(ad.iconImage->GetGameObject().Children()[0]->ActiveSelf());

    // A second load of the same row counts on.
    ad.LoadNativeAds("list-ad-1");
    Loaded();
    // The count belongs to the row and is not reset by a new load, which is why the second log
    // line ends in 2.
    EXPECT_EQ(ad.loadCount, 2);
    EXPECT_TRUE(capture.Contains("NATIVE ADS: Ad Loaded 2"));
}

TEST_F(NativeAdsItemTest, AnAdWithoutSocialContextHidesThatLabel) {
    auto content = sdk::NativeAd::DefaultContent("x");
    content.socialContext.clear();
    // The content must be replaced before the load, since the row takes its texts from the ad that
    // arrives. Apart from the cleared field it equals the default.
    sdk::NativeAd::SetContent(content);
    auto& ad = Row();
    ad.LoadNativeAds("list-ad-2");
    Loaded();
    EXPECT_TRUE(ad.isLoaded);
    EXPECT_FALSE(ad.txtSocialContext->GetGameObject().ActiveSelf());
}

TEST_F(NativeAdsItemTest, AFailedLoadIsLoggedAnnouncedAndLeavesTheRow) {
    sdk::NativeAd::SetBehaviour(sdk::AdMediation::Behaviour::NoFill);
    engine::Log::Capture capture;
    auto& ad = Row();
    // A text set beforehand shows that a failed load leaves the labels as they were instead of
    // clearing them.
    ad.txtTitle->SetText("Sponsored");
    ad.LoadNativeAds("list-ad-1");
    Loaded();
    EXPECT_FALSE(ad.isLoaded);
    EXPECT_EQ(ad.failCount, 1);
    // The error code 1 and its message are joined without a space, hence "1No Fill".
    EXPECT_TRUE(capture.Contains("NATIVE ADS: Load native ads failed with error: 1No Fill"));
    EXPECT_EQ(ad.txtTitle->Text(), "Sponsored");
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].first, bus::MessageBusType::NativeAdItemFailedToLoad);
    EXPECT_EQ(heard_[0].second, &ad.GetGameObject());
    RunFrames(120);
    EXPECT_EQ(sdk::NativeAd::LoadRequests(), 1) << "no retry";
}

TEST_F(NativeAdsItemTest, TheCallToActionIsTheOnlyClickAndCountsOnce) {
    auto& ad = Row();
    ad.LoadNativeAds("list-ad-1");
    Loaded();
    // One press has to reach both counters: the ad's own clicks and the analytics event.
    ad.btnCall2Action->Click();
    EXPECT_EQ(ad.nativeAd->Clicks(), 1) << "registered again after the load: one handler, not two";
    EXPECT_EQ(Clicks(NativeAdsItem::CLICK_ITEM), 1);
}

TEST_F(NativeAdsItemTest, TheInHousePromotionOpensItsAndroidLink) {
    auto& object = GameObject::Create("Promo");
    // No camera, labels or loaded ad are needed here: the in-house click works from url alone.
    auto& ad = object.AddComponent<NativeAdsItem>();
    EXPECT_EQ(ad.url, "");
    ad.url = "https://example.com/keyrun-duets";
    ad.OnInhouseNativeAdClicked();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://example.com/keyrun-duets");
}

TEST_F(NativeAdsItemTest, TheReloadTaskOnlyWaitsAndLogs) {
    engine::Log::Capture capture;
    auto& ad = Row();
    ad.StartCoroutine(ad.ReloadAd());
    // The coroutine runs up to its first wait as soon as it starts, so this line is logged before
    // any frame has passed.
    EXPECT_TRUE(capture.Contains(NativeAdsItem::RELOAD_WAIT_LOG));
    EXPECT_FALSE(capture.Contains(NativeAdsItem::RELOADING_LOG));
    // Brackets the delay: still waiting after 240 frames, finished after 240 + 70 = 310. The
    // request count of 0 shows that the end of the wait loads nothing.
    RunFrames(4 * 60);
    EXPECT_FALSE(capture.Contains(NativeAdsItem::RELOADING_LOG));
    RunFrames(70);
    EXPECT_TRUE(capture.Contains(NativeAdsItem::RELOADING_LOG));
    EXPECT_EQ(sdk::NativeAd::LoadRequests(), 0);
}

}  // namespace
