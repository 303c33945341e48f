// The framework save store: a set into a 200-key document (memory only), the write of that document
// (text, cipher, crash-safe file) and the start-up load of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"

namespace {

// Measures the save store at three points: changing a value in memory, saving the document and
// loading it back. Prepare gives each benchmark a fresh world, a temporary data folder and a
// filled store, and Finish removes them again. The save and load benchmarks run once without and
// once with the cipher, so the gap between the two is the cost of encryption.
constexpr int KEYS = 200;

// A clean world with its own data folder and settings; the store filled with KEYS numbers.
std::string Prepare(bool cipher) {
    // The folder and the environment are put in place before the store is first used here, so it
    // works with this run's path and cipher setting.
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    std::string dir = engine::Paths::MakeTempFolder("keyrun-bench-save");
    engine::Paths::SetPersistentDataPath(dir);
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";
    env->encryptSaveData = cipher;
    Vantor::GlobalContext::SetEnvironment(env);
    auto* store = Vantor::SaveDataHelper::Instance();
    for (int i = 0; i < KEYS; ++i) store->Data()->SetInt("key" + std::to_string(i), i * 37);
    return dir;
}

void Finish(const std::string& dir) {
    // The world is reset before its folder is deleted. The error code overload keeps a failed
    // deletion from throwing.
    engine::ResetWorld();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_SetIntInMemory(benchmark::State& state) {
    auto dir = Prepare(false);
    auto document = Vantor::SaveDataHelper::Instance()->Data();
    int i = 0;
    for (auto _ : state) {
        // The keys cycle from key0 to key199 and back, so each set replaces an existing entry and
        // the document stays at 200 keys.
        document->SetInt("key" + std::to_string(i++ % KEYS), i);
        benchmark::DoNotOptimize(document->rawData.size());
    }
    Finish(dir);
}
BENCHMARK(BM_SetIntInMemory);

void BM_SaveImmediate(benchmark::State& state) {
    auto dir = Prepare(state.range(0) != 0);
    auto* store = Vantor::SaveDataHelper::Instance();
    for (auto _ : state) store->SaveImmediate();
    Finish(dir);
}
BENCHMARK(BM_SaveImmediate)->Arg(0)->Arg(1)->ArgName("cipher")->Unit(benchmark::kMicrosecond);

void BM_LoadAtStartUp(benchmark::State& state) {
    auto dir = Prepare(state.range(0) != 0);
    // One save outside the timing gives Initialize a file to load.
    Vantor::SaveDataHelper::Instance()->SaveImmediate();
    for (auto _ : state) {
        Vantor::SaveDataHelper::Instance()->Initialize();
        benchmark::DoNotOptimize(Vantor::SaveDataHelper::Instance()->Data()->rawData.size());
    }
    // Prepare stored 5 * 37 = 185 under key5; the default of -1 cannot be mistaken for it, so a
    // missing key is reported too.
    if (Vantor::SaveDataHelper::Instance()->GetInt("key5", -1) != 5 * 37) state.SkipWithError("load lost a value");
    Finish(dir);
}
BENCHMARK(BM_LoadAtStartUp)->Arg(0)->Arg(1)->ArgName("cipher")->Unit(benchmark::kMicrosecond);

}  // namespace
