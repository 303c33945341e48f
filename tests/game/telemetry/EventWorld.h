#pragma once
// A test world for the game's analytics events: a loaded profile and best records, settings and a
// flight from a temporary asset folder, the session log kept offline, and readers of what the desktop
// analytics plug-in received.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/FileHelper.h"
#include "framework/Paths.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/android/desktop/LocalyticsStandIn.h"
#include "platform/engine/Application.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

class EventWorld : public WorldFixture {
protected:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-event-assets");
        engine::Resources::SetSearchPaths({assets_});
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        SetDebugBuild(false);
        Flight(3, "");
        Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
        Nuvo::Keyrun::GameManager::Instance()->LoadGameConfigDataFromLocal();
        Nuvo::Keyrun::ProfileHelper::Instance()->Initialize(nullptr);
        Nuvo::Keyrun::ProfileHelper::Instance()->InitializeUserData(nullptr);
        Nuvo::Keyrun::HighScoreManager::Instance()->Initialize();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // New settings: debug or release build, with the analytics test id switch.
    void SetDebugBuild(bool debug, const std::string& testId = "") {
        engine::Application::SetDebugBuildOverride(debug);
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->isDebugBuild = debug;
        env->testLocalyticsLogging = !testId.empty();
        env->testId = testId;
        env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";  // the session log stores its lines
        Vantor::GlobalContext::SetEnvironment(env);
    }

    // The remote configuration: its number and "GameConfig" rows ("pk_key=..;value=..;" each).
    void Flight(int number, const std::vector<std::pair<std::string, std::string>>& rows) {
        std::string summary;
        for (const auto& [key, value] : rows) {
            if (!summary.empty()) summary += ",";
            summary += R"({"dataType":"GameConfig","dataValue":"pk_key=)" + key + ";value=" + value + R"(;"})";
        }
        const std::string text = R"({"status":"ok","result":{"flight":)" + std::to_string(number) +
                                 R"(,"summaryData":[)" + summary + R"(]},"timestamp":0})";
        // As the last download left it (the shipped default always counts as flight 0).
        Vantor::FileHelper::SaveFile(Vantor::Paths::FlightCacheDirectory(), Vantor::FlightHelper::FILE_NAME, text,
                                     false);
        Vantor::GlobalContext::Flight().ReloadFlightData();
    }
    void Flight(int number, const char*) { Flight(number, std::vector<std::pair<std::string, std::string>>{}); }

    static std::shared_ptr<android::LocalyticsStandIn> Plugin() { return android::LocalyticsStandIn::Current(); }

    static Attributes Parse(const std::string& json) {
        Attributes out;
        auto parsed = Vantor::Json::parse(json, nullptr, false);
        if (!parsed.is_object()) return {{"<not an object>", json}};
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            out.emplace_back(it.key(), it->is_string() ? it->get<std::string>() : "<not text>:" + it->dump());
        return out;
    }
    // The last event the plug-in received: its name and attributes in order.
    static std::pair<std::string, Attributes> LastEvent() {
        auto events = Plugin()->Events();
        if (events.empty()) return {"<none>", {}};
        return {events.back().name, Parse(events.back().attributesJson)};
    }
    static std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (const auto& e : Plugin()->Events()) out.push_back(e.name);
        return out;
    }
    static std::vector<std::string> Keys(const Attributes& attributes) {
        std::vector<std::string> out;
        for (const auto& a : attributes) out.push_back(a.first);
        return out;
    }
    static std::string Value(const Attributes& attributes, const std::string& key) {
        for (const auto& a : attributes)
            if (a.first == key) return a.second;
        return "<missing>";
    }

    std::string assets_;
};

}  // namespace testsupport
