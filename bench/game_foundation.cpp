// The game foundation's per-frame and start-up costs: one frame of the message bus draining 100 kept
// messages to two handlers each, and the catalogue CSV reader over a 100-song table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/CSVReader.h"
#include "game/foundation/MessageBus.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"

namespace {

using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

void BM_BusFrame100Messages(benchmark::State& state) {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    auto* bus = MessageBus::Instance();
    bus->Initialize();
    long delivered = 0;
    // Two subscriptions to one type make 100 messages cost 200 handler calls a frame. The handlers
    // hold a reference to the local counter, so they must not run after this function returns.
    for (int i = 0; i < 2; ++i)
        bus->Subscribe(MessageBusType::TimeLifeCountDown, [&delivered](const Message&) { ++delivered; });
    // One message object serves every announcement, which keeps its allocation out of the timing.
    // Its data is overwritten each time and ends a round at 99; the handlers only count, so that
    // changes nothing.
    auto kept = std::make_shared<Message>(MessageBusType::TimeLifeCountDown, 0);
    engine::TestLoop::RunFrames(2);
    auto& clock = engine::TestLoop::Clock();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            kept->data = i;
            MessageBus::Annouce(kept);
        }
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
    // A backlog would mean that the timed frames did not pay for all their deliveries, so the
    // result is rejected.
    if (bus->QueuedCount() != 0) state.SkipWithError("the drain left messages queued");
    // The rate divides the total by elapsed time: 1,000 iterations contribute 200,000 calls.
    state.counters["handlers/s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    engine::ResetWorld();
}
BENCHMARK(BM_BusFrame100Messages)->Unit(benchmark::kMicrosecond);

// Each row has 13 fields to match the header, but its quoted name holds a comma, so splitting at
// every comma would give 14. The empty quoted field and the mix of line endings, a bare newline
// after the header and CR LF after the rows, also exercise the parser.
std::string Catalogue(int songs) {
    std::string text =
        "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
        "speedModifier,speedPerStar,type\n";
    for (int i = 0; i < songs; ++i)
        text += std::to_string(i) + ",\"Song " + std::to_string(i) +
                ", Op. 9\",Composer,https://example.org/s" + std::to_string(i) + ".mid,1,song" +
                std::to_string(i) + ",50,3,120,96,1.0,\"\"," + std::to_string(i % 3) + "\r\n";
    return text;
}

void BM_CsvCatalogue100Songs(benchmark::State& state) {
    std::string text = Catalogue(100);
    size_t fields = 0;
    for (auto _ : state) {
        // Adding up the field counts gives the parsed lines a use, and the sum is kept alive after
        // the loop.
        CSVReader::LoadFromString(text,
                                  [&](int, const std::vector<std::string>& line) { fields += line.size(); });
    }
    benchmark::DoNotOptimize(fields);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvCatalogue100Songs)->Unit(benchmark::kMicrosecond);

}  // namespace
