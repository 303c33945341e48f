#pragma once
// A test world for the framework's online clients: settings pointing the web services at a fake of the
// maker's servers, a framework root to host requests, real-time waits for the loopback transfers, and a
// restart that keeps the data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "tests/framework/MakerSettings.h"
#include "tests/support/FakeMakerServer.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

class OnlineWorld : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        InstallSettings(server_.BaseUrl());
        StartRoot();
    }

    void InstallSettings(const std::string& webServiceUrl) {
        auto env = MakerSettings(server_);
        env->webServiceUrl = webServiceUrl;
        env->logServerUrl.clear();  // no session-log uploads in these tests
        Vantor::GlobalContext::SetEnvironment(env);
    }
    // Web services at an address where nothing listens.
    void CutNetwork() { InstallSettings(HttpServer::RefusedUrl("/")); }

    void StartRoot() { engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>(); }

    // The app stops and starts again on the same data folder.
    void Restart() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        InstallSettings(server_.BaseUrl());
        StartRoot();
    }

    // Answers the endpoint's calls in turn with the given replies; the last one repeats.
    void AnswerInTurn(const std::string& path, std::vector<Reply> replies) {
        auto shared = std::make_shared<const std::vector<Reply>>(std::move(replies));
        auto count = std::make_shared<std::atomic<size_t>>(0);
        server_.OnCall(path, [shared, count](const MakerCall&) {
            size_t n = count->fetch_add(1);
            return (*shared)[n < shared->size() ? n : shared->size() - 1];
        });
    }

    FakeMakerServer server_;
};

}  // namespace testsupport
