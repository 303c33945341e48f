#pragma once
// A test world for the error and crash reporters: settings pointing the web services at a fake of the
// maker's servers (whose answer a test can switch), a framework root, real-time waits for the loopback
// transfers and a restart that keeps the data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "tests/framework/MakerSettings.h"
#include "tests/support/FakeMakerServer.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

class ReporterWorld : public WorldFixture {
public:
    // Answers a test can switch to.
    static constexpr int ACCEPT = 200;
    static constexpr int REFUSE = 1;  // the error envelope, with status 200

protected:
    static constexpr const char* ERROR_PATH = "vantorPlatform/submitErrorLog.php";
    static constexpr const char* CRASH_PATH = "vantorPlatform/submitCrashLog.php";
    static constexpr const char* CIPHER_KEY = "0123456789abcdefghijklmnopqrstuv";
    void SetUp() override {
        WorldFixture::SetUp();
        InstallSettings();
        auto answer = answer_;
        auto handler = [answer](const MakerCall&) {
            int code = answer->load();
            if (code == ACCEPT) return FakeMakerServer::Result("ok");
            if (code == REFUSE) return FakeMakerServer::Error("REFUSED", "not stored");
            return FakeMakerServer::Raw("trouble", code);
        };
        server_.OnCall(ERROR_PATH, handler);
        server_.OnCall(CRASH_PATH, handler);
    }

    void InstallSettings() {
        auto env = MakerSettings(server_);
        env->stringCipherKey = CIPHER_KEY;
        Vantor::GlobalContext::SetEnvironment(env);
    }

    // The framework root; its first frame creates the reporters.
    void StartRoot() {
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        RunFrames(2);
    }

    // The app stops without saving anything more and starts again on the same data folder.
    void Restart() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        InstallSettings();
    }

    void SetAnswer(int code) { answer_->store(code); }

    void Settle(double seconds = 0.3) { WorldFixture::Settle(seconds); }

    FakeMakerServer server_;
    std::shared_ptr<std::atomic<int>> answer_ = std::make_shared<std::atomic<int>>(ACCEPT);
};

}  // namespace testsupport
