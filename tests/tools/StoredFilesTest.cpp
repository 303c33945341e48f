// Every file the program keeps in its data folder, damaged in turn and read back by the program's own
// start-up (the stand-ins, hooks and scenes the desktop program registers): the last good state comes
// back, the damaged copy is kept aside and one line says so; with the backup damaged too, the program
// starts with defaults and one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/FileHelper.h"
#include "framework/FlightHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/Paths.h"
#include "framework/save/SaveDataHelper.h"
#include "game/foundation/AssetDownloader.h"
#include "game/foundation/DownloadedAssetDatabase.h"
#include "game/foundation/FileUtilities.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/KeyrunSceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SafeFile.h"
#include "platform/ui/Canvas.h"
#include "tests/support/WorldFixture.h"
#include "tools/KeyrunApp.h"

namespace {

namespace fs = std::filesystem;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;

constexpr const char* MARKER = "StoredFilesTest.marker";

struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> bytes;
};

// One stored file (its name in the data folder): how the first run gives it a state of its own, and how
// that state shows after a start.
struct StoredFile {
    const char* name;
    std::function<void()> makeState;
    std::function<std::string()> observe;
    // Both copies lost: the state a first start shows, or (an id) a new value unlike the lost one.
    bool lostGivesANewValue = false;
    // A cache of what a download brings again: it may have no backup until its second write.
    bool rebuilt = false;
};

class StoredFilesTest : public testsupport::WorldFixture {
protected:
    void TearDown() override {
        Quit();
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }

    // The program's start, as keyrun does it, up to the home screen.
    void Start() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        KeyrunApp::RegisterAll();
        engine::Engine::Boot();
        running_ = true;
        ASSERT_TRUE(RunUntil(
            [] {
                auto* nav = engine::GameObject::FindObjectOfType<Nuvo::Keyrun::KeyrunSceneManager>();
                return nav && nav->CurrentScreen() == "HomeUI" && !nav->IsBusy();
            },
            6000))
            << "the home screen did not open";
    }
    // Quits as the window's close does (the last saves run).
    void Quit() {
        if (!running_) return;
        running_ = false;
        engine::Engine::Shutdown();
    }

    std::string PathOf(const std::string& name) const { return (fs::path(DataDir()) / name).string(); }
    static std::string Raw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteRaw(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Damaged copies kept aside, as names relative to the data folder.
    std::vector<std::string> KeptAside(const std::string& name) const {
        const fs::path file = fs::path(DataDir()) / name;
        const std::string stem = file.filename().string();
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            const std::string found = entry.path().filename().string();
            if (found.rfind(stem + ".damaged-", 0) == 0 || found.rfind(stem + ".bak.damaged-", 0) == 0)
                out.push_back(fs::relative(entry.path(), DataDir()).string());
        }
        return out;
    }
    // Warning and error lines since the last Clear, and those among them naming the file. Answers from the
    // network (the test is offline, so they are failed look-ups) arrive at no fixed frame and are left out,
    // as is the debug build's note that the test's own marker key is missing from an emptied save store.
    size_t Complaints() {
        size_t n = 0;
        for (const auto& e : LogLines().Entries())
            n += e.level >= engine::LogLevel::Warning &&
                 e.message.find("Could not resolve host") == std::string::npos &&
                 e.message.find(MARKER) == std::string::npos;
        return n;
    }
    size_t ComplaintsAbout(const std::string& path) {
        size_t n = 0;
        for (const auto& e : LogLines().Entries())
            n += e.level >= engine::LogLevel::Warning && e.message.find(path) != std::string::npos;
        return n;
    }
    void ClearDataFolder() {
        for (const auto& entry : fs::directory_iterator(DataDir())) fs::remove_all(entry.path());
    }

    // A first start that makes the file's state, then a clean start that reads it back: the state a first
    // start shows, the stored state, and how many warnings and errors a start logs anyway.
    void StartWithStoredState(const StoredFile& file, std::string& defaults, std::string& good,
                              size_t& usual) {
        ClearDataFolder();
        Start();
        defaults = file.observe();
        file.makeState();
        Quit();
        ASSERT_TRUE(fs::exists(PathOf(file.name))) << "the program did not store the file";
        LogLines().Clear();
        Start();
        good = file.observe();
        if (!file.lostGivesANewValue) ASSERT_NE(good, defaults) << "the stored state shows after a start";
        usual = Complaints();
        Quit();
        if (!file.rebuilt)
            EXPECT_TRUE(engine::SafeFile::HasBackup(PathOf(file.name))) << "the program keeps a backup";
    }

    bool running_ = false;
};

std::vector<StoredFile> StoredFiles() {
    return {
        {"prefs.json", [] { engine::Prefs::SetString(MARKER, "kept"); },
         [] { return engine::Prefs::GetString(MARKER, ""); }},
        {"saveData", [] { Vantor::SaveDataHelper::Instance()->SetString(MARKER, "kept"); },
         [] { return Vantor::SaveDataHelper::Instance()->GetString(MARKER, ""); }},
        {"lkh456", [] { ProfileHelper::Instance()->SetCurrentDiamond(32); },
         [] { return std::to_string(ProfileHelper::Instance()->CurrentDiamond()); }},
        {"gf0gf9h8",
         [] {
             GameManager::Instance()->gameData->lastPlaySongID = "kept";
             GameManager::Instance()->SaveGameData();
         },
         [] { return GameManager::Instance()->gameData->lastPlaySongID; }},
        // The remote configuration's cache, as a download writes it (the shipped flight with one value
        // changed); read when the game manager is made. Written once per new flight, so its first copy has
        // no backup: lost, the shipped flight serves until the next download.
        {"flight/flight.txt",
         [] {
             auto reply = Vantor::Json::parse(
                 engine::Resources::LoadText(Vantor::FlightHelper::RESOURCE_NAME).value());
             for (auto& row : reply["result"]["summaryData"])
                 if (row["dataValue"] == "pk_key=SecondsToLifeRegen;value=600;")
                     row["dataValue"] = "pk_key=SecondsToLifeRegen;value=321;";
             Vantor::FileHelper::SaveFile(Vantor::Paths::FlightCacheDirectory(), "flight.txt", reply.dump(),
                                          false);
         },
         [] {
             return Vantor::GlobalContext::Flight().GetFlightValue("GameConfig", "SecondsToLifeRegen",
                                                                   "value", "none");
         },
         false, true},
        // The index of downloaded songs and bundles, as a download writes it.
        {AssetDownloader::DB_FILE,
         [] {
             DownloadedAssetDatabase db;
             db.assets["https://cdn.example/songs/12"] = {"https://cdn.example/songs/12", "/cached/12", 3};
             FileUtilities::SerializeObjectToFile(db, AssetDownloader::DB_FILE,
                                                  Vantor::GlobalContext::Environment().assetDatabasePassword);
         },
         [] {
             std::string listed;
             for (const auto& [url, item] : AssetDownloader::Database().assets)
                 listed += url + " v" + std::to_string(item.version) + ";";
             return listed;
         }},
        {"android_id", [] {}, [] { return GameManager::Instance()->DeviceID().value_or(""); }, true},
        {"device_id", [] {}, [] { return engine::Application::DeviceUniqueIdentifier(); }, true},
    };
}

std::vector<Damage> Damages() {
    return {
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"garbage",
         [](const std::string& good) { return std::string(std::max<size_t>(good.size(), 8), '\xa7'); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
}

TEST_F(StoredFilesTest, ADamagedFileIsReadFromItsBackupAndKeptAsideWithOneLine) {
    for (const auto& file : StoredFiles()) {
        for (const auto& damage : Damages()) {
            SCOPED_TRACE(std::string(file.name) + ", " + damage.name);
            std::string defaults, good;
            size_t usual = 0;
            ASSERT_NO_FATAL_FAILURE(StartWithStoredState(file, defaults, good, usual));
            const std::string path = PathOf(file.name);

            // The last good save is the backup; the main copy is damaged after it.
            const std::string goodBytes = Raw(path);
            WriteRaw(engine::SafeFile::BackupPath(path), goodBytes);
            const std::string damaged = damage.bytes(goodBytes);
            WriteRaw(path, damaged);
            LogLines().Clear();
            Start();
            EXPECT_EQ(file.observe(), good);
            auto aside = KeptAside(file.name);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(Raw(PathOf(aside[0])), damaged);
            EXPECT_EQ(ComplaintsAbout(path), 1u);
            EXPECT_EQ(Complaints(), usual + 1);
            Quit();
        }
    }
}

TEST_F(StoredFilesTest, BothCopiesDamagedGiveDefaultsAndOneLine) {
    for (const auto& file : StoredFiles()) {
        for (const auto& damage : Damages()) {
            SCOPED_TRACE(std::string(file.name) + ", " + damage.name);
            std::string defaults, good;
            size_t usual = 0;
            ASSERT_NO_FATAL_FAILURE(StartWithStoredState(file, defaults, good, usual));
            const std::string path = PathOf(file.name);

            const std::string goodBytes = Raw(path);
            WriteRaw(path, damage.bytes(goodBytes));
            WriteRaw(engine::SafeFile::BackupPath(path), damage.bytes(goodBytes));
            LogLines().Clear();
            Start();
            if (file.lostGivesANewValue) {
                EXPECT_NE(file.observe(), good);
                EXPECT_EQ(file.observe().size(), good.size());
            } else {
                EXPECT_EQ(file.observe(), defaults);
            }
            EXPECT_EQ(KeptAside(file.name).size(), 2u);
            EXPECT_EQ(ComplaintsAbout(path), 1u);
            EXPECT_EQ(Complaints(), usual + 1);
            Quit();
        }
    }
}

}  // namespace
