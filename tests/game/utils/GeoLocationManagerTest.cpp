/*
 * Runs the location lookup against a local HTTP server and pins down its life cycle. Initialize()
 * starts a request only if none is running and no record exists yet. Success, failure and timeout
 * all end with a record and IsInitialize() true, so LastOk() and LastReply() are what tell them
 * apart. GetLocalLocation() is separate from the lookup and reads a preference or a text asset.
 */
#include "game/utils/GeoLocationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/WebRequest.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Utils::GeoLocationManager;

// The adjacent literals join into one string without line breaks, and the test compares
// LastReply() with it character for character.
constexpr const char* REPLY =
    R"({"status":"success","country":"Viet Nam","countryCode":"VN","region":"SG","regionName":"Ho Chi Minh",)"
    R"("city":"Ho Chi Minh City","lat":10.8,"lon":106.6,"timezone":"Asia/Ho_Chi_Minh","isp":"X","org":"Y",)"
    R"("query":"203.0.113.9"})";

class GeoLocationManagerTest : public testsupport::WorldFixture {
protected:
    GeoLocationManager& Manager() {
        auto* manager = GeoLocationManager::Instance();
        // The host is set on every call, so a manager created after the previous one was destroyed
        // also points at the local server. It must be set before Initialize(), and it carries no
        // path because the manager adds "/json" itself.
        manager->serviceHost = server_.Url("");
        return *manager;
    }
    testsupport::HttpServer server_;
};

TEST_F(GeoLocationManagerTest, ALookupAsksTheServiceOnceAndStoresAnEmptyRecord) {
    server_.Get("/json", testsupport::Reply::Json(REPLY));
    auto& manager = Manager();
    EXPECT_FALSE(manager.IsInitialize());
    EXPECT_EQ(manager.GetGameObject().Name(), "GeoLocationManager");
    manager.Initialize();
    manager.Initialize();  // one lookup at a time
    // The reply comes from a real server in its own time, so the test waits for the state instead
    // of running a fixed number of frames.
    ASSERT_TRUE(WaitFor([&] { return manager.IsInitialize(); }));
    EXPECT_TRUE(manager.LastOk());
    EXPECT_EQ(manager.LastReply(), REPLY);
    ASSERT_NE(manager.CountryCode(), nullptr);
    // The reply is not read into the record.
    EXPECT_EQ(manager.CountryCode()->countryCode, "");
    EXPECT_EQ(manager.CountryCode()->lat, 0.0f);
    EXPECT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.LastRequest().method, "GET");
    EXPECT_EQ(server_.LastRequest().path, "/json");

    // With a record, no further lookup.
    manager.Initialize();
    // A request that was started by mistake needs time to reach the server; without this pause the
    // count could be read too early and still be 1.
    Settle(0.2);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(GeoLocationManagerTest, FailuresAndTheTimeLimitStillEndTheLookup) {
    struct Case {
        const char* name;
        bool timeout;
    };
    // The three cases share one server, so each sets its reply for "/json" before its lookup
    // starts. The refused case overrides the host that Manager() has just set and needs no reply.
    for (auto [name, timeout] : {Case{"refused", false}, Case{"http error", false}, Case{"no answer", true}}) {
        SCOPED_TRACE(name);
        auto& manager = Manager();
        if (std::string(name) == "refused") manager.serviceHost = testsupport::HttpServer::RefusedUrl("");
        if (std::string(name) == "http error") server_.Get("/json", testsupport::Reply::Status(503, "busy"));
        if (timeout) server_.Get("/json", testsupport::Reply::Json(REPLY).Delay(30));
        manager.Initialize();
        if (timeout) {
            // 5 s of the world's clock, in frames: the lookup gives up without waiting for the server.
            RunFrames(60 * 5 + 20);
            // The 320 frames are 300 for the five seconds plus 20 to spare. The reply is delayed
            // well past that, so only the manager's own limit can have ended the lookup.
            ASSERT_TRUE(manager.IsInitialize());
            EXPECT_EQ(manager.LastReply(), GeoLocationManager::TIMED_OUT);
            EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);  // aborted, not left running
        } else {
            ASSERT_TRUE(WaitFor([&] { return manager.IsInitialize(); }));
            EXPECT_FALSE(manager.LastReply().empty());
        }
        EXPECT_FALSE(manager.LastOk());
        EXPECT_FALSE(manager.IsLookingUp());
        EXPECT_NE(manager.CountryCode(), nullptr);
        // A manager that already has a record would not look anything up again, so each case needs
        // a new one. The frame after it lets the destruction finish before Instance() is next
        // called.
        engine::GameObject::Destroy(manager.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(GeoLocationManagerTest, TheLocalLocationIsThePreferenceElseTheTextAsset) {
    auto& manager = Manager();
    const std::string folder = engine::Paths::MakeTempFolder("keyrun-geo");
    engine::Resources::SetSearchPaths({folder});
    EXPECT_EQ(manager.GetLocalLocation(), "");
    // The temporary stream is destroyed at the end of this statement, which writes the file out
    // before the next line reads it.
    std::ofstream(folder + "/geolocation.txt") << "VN";
    EXPECT_EQ(manager.GetLocalLocation(), "VN");
    // The text asset still says "VN" at this point, so getting "JP" proves that the preference is
    // looked at first.
    engine::Prefs::SetString(GeoLocationManager::GEOLOCATION_KEY, "JP");
    EXPECT_EQ(manager.GetLocalLocation(), "JP");
    std::filesystem::remove_all(folder);
}

}  // namespace
