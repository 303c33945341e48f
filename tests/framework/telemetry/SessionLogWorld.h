#pragma once
// A test world for the session log: settings pointing the log server at a fake of the maker's servers,
// a framework root to host uploads, real-time waits for the loopback transfers, a restart that keeps the
// data folder, and readers of the stored line files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/AES.h"
#include "framework/EnvironmentVariables.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/Paths.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "tests/framework/MakerSettings.h"
#include "tests/support/FakeMakerServer.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

class SessionLogWorld : public WorldFixture {
protected:
    static constexpr const char* LOG_PATH = "vantorPlatform/logToSql.php";
    static constexpr const char* CIPHER_KEY = "0123456789abcdefghijklmnopqrstuv";

    void SetUp() override {
        WorldFixture::SetUp();
        InstallSettings();
        // 200 = accept; anything else is answered with that status.
        auto status = status_;
        server_.OnCall(LOG_PATH, [status](const MakerCall&) {
            int code = status->load();
            return code == 200 ? FakeMakerServer::Result("ok") : FakeMakerServer::Raw("trouble", code);
        });
    }

    void InstallSettings() {
        auto env = MakerSettings(server_);
        env->webServiceUrl.clear();  // only the log server
        env->stringCipherKey = CIPHER_KEY;
        Vantor::GlobalContext::SetEnvironment(env);
    }

    // The framework root, which hosts the uploads (and creates the session log on its first frame).
    void StartRoot() { engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>(); }

    // The app stops without saving anything more (as in a crash) and starts again on the same data folder.
    void Restart() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        InstallSettings();
    }

    void SetServerStatus(int code) { status_->store(code); }


    static bool FileExists(int id) {
        return Vantor::FileHelper::IsFileExist(Vantor::Paths::DocumentsDirectory(),
                                               Vantor::VtLogsHelper::FileNameOf(id));
    }
    static std::string RawFile(int id) {
        return Vantor::FileHelper::LoadFile(Vantor::Paths::DocumentsDirectory(),
                                            Vantor::VtLogsHelper::FileNameOf(id), false)
            .value_or("");
    }
    // The line stored in a file, or empty.
    static std::string StoredLine(int id) {
        auto json = Vantor::Json::parse(Vantor::AES::Decrypt(RawFile(id)), nullptr, false);
        if (!json.is_object() || !json.contains("log")) return {};
        return json["log"].get<std::string>();
    }
    // The "log" fields the server received, in arrival order.
    std::vector<std::string> SentLines() const {
        std::vector<std::string> out;
        for (const auto& call : server_.Calls(LOG_PATH)) out.push_back(call.Field("log"));
        return out;
    }
    size_t Uploads() const { return server_.CallCount(LOG_PATH); }

    FakeMakerServer server_;
    std::shared_ptr<std::atomic<int>> status_ = std::make_shared<std::atomic<int>>(200);
};

}  // namespace testsupport
