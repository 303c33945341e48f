// Arbitrary bytes as the remote configuration: read by the flight parser, then as the cached flight file
// the flight helper loads at start-up and as a downloaded reply, each followed by every typed lookup on
// every table, row and column. Nothing may fail its caller; a reply that does not parse changes nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/FlightHelper.h"
#include "framework/FlightServerResponseParser.h"
#include "fuzz/FuzzWorld.h"

namespace {

using Tables = Vantor::FlightServerResponseParser::Tables;

void LookUpEverything(Vantor::FlightHelper& flight, const Tables& tables) {
    size_t looked = 0;
    for (const auto& [name, table] : tables) {
        for (const auto& row : table) {
            for (const auto& [column, value] : row.Data()) {
                if (++looked > 256) return;
                const std::string& key = row.Key();
                (void)flight.GetFlightValue<bool>(name, key, column, false);
                (void)flight.GetFlightValue<int>(name, key, column, -1);
                (void)flight.GetFlightValue<float>(name, key, column, -1.0f);
                (void)flight.GetFlightValue<std::string>(name, key, column, "none");
                (void)flight.GetFlightValue(name, key + "?", column, "none");
            }
        }
        (void)flight.GetFlightTableData(name);
    }
    (void)flight.GetFlightValue<int>("missing", "row", "column", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzworld::Fresh();
    const std::string text(fuzzworld::Text(data, size));

    bool parses = false;
    try {
        int number = 0;
        std::string hash;
        const Tables tables = Vantor::FlightServerResponseParser::ParseFlight(text, number, hash);
        parses = true;
        for (const auto& [name, table] : tables)
            if (table.TableName() != name) __builtin_trap();
    } catch (const std::exception&) {
    }

    // As the cache found at start-up.
    fuzzworld::WriteFile(Vantor::FlightHelper::CachePath(), text);
    {
        Vantor::FlightHelper flight;
        auto tables = flight.FlightData();
        if (parses && flight.LoadedFrom() != Vantor::FlightHelper::Source::Cache) __builtin_trap();
        if (tables) LookUpEverything(flight, *tables);
    }

    // As a downloaded reply over the shipped default.
    Vantor::FlightHelper flight;
    auto before = flight.FlightData();
    flight.OnFlightDownloaded(true, text, "");
    auto after = flight.FlightData();
    if (!parses && after != before) __builtin_trap();
    if (after) LookUpEverything(flight, *after);
    return 0;
}
