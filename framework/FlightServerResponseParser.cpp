/*
 * Turns a flight text into tables. ParseFlight takes the "result" object, reads the number, then
 * walks the rows in order, creating a table at its first usable row and handing each row text to
 * FlightTableData::AddData. Errors leave as exceptions, so a caller gets a whole set of tables or
 * none.
 */
#include "framework/FlightServerResponseParser.h"

#include "framework/ParseApi.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"

namespace Vantor {
namespace {

std::string TextMember(const Json& object, const char* name, const char* what) {
    if (!object.is_object()) throw FlightParseError(std::string("A ") + what + " is not an object");
    auto it = object.find(name);
    if (it == object.end()) throw FlightParseError(std::string("The ") + what + " has no \"" + name + "\"");
    auto text = ParseApi::TextOf(*it);
    if (!text) throw FlightParseError(std::string("The ") + what + "'s \"" + name + "\" is null");
    return *text;
}

}  // namespace

// For "level=3;pk_id=7;" the names tried are "level" and "pk_id", and the second is returned. The
// prefix counts only at the very start of a name.
std::string FlightServerResponseParser::FindPrimaryKey(const std::string& rowData) {
    for (const auto& piece : FlightTableData::Split(rowData, ';')) {
        std::string name = piece.substr(0, piece.find('='));
        if (name.rfind(PRIMARY_KEY_PREFIX, 0) == 0) return name;
    }
    return std::string();
}

FlightServerResponseParser::Tables FlightServerResponseParser::ParseFlight(std::string_view response,
                                                                           int& flightNumber,
                                                                           std::string& lastUpdateHash,
                                                                           bool quiet) {
    std::string why;
    std::optional<Json> result = ResultParser::ParseDictionary(response, quiet ? &why : nullptr);
    if (!why.empty()) throw FlightParseError(why);
    if (!result || !result->is_object()) throw FlightParseError("The flight text has no \"result\" object");

    // The number is written before the rows are checked, so after a throw the caller's variable
    // may already have changed; FlightHelper passes locals for this reason.
    flightNumber =
        ParseApi::ParseObject<int>(std::string_view(TextMember(*result, "flight", "flight result")));

    auto rows = result->find("summaryData");
    if (rows == result->end() || !rows->is_array())
        throw FlightParseError("The flight has no \"summaryData\" list");
    Tables tables;
    for (const auto& row : *rows) {
        std::string tableName = TextMember(row, "dataType", "summaryData row");
        std::string rowText = TextMember(row, "dataValue", "summaryData row");
        // The key field's name is fixed by the row that creates the table; later rows are not
        // searched for one.
        auto table = tables.find(tableName);
        if (table == tables.end()) {
            std::string primaryKey = FindPrimaryKey(rowText);
            if (primaryKey.empty()) {
                VtDebug::LogError(TAG, "Primary key not found " + rowText);
                continue;
            }
            table = tables.emplace(tableName, FlightTableData(tableName, primaryKey)).first;
        }
        // A field without "=" throws from here and gives up the whole flight, not just this row.
        table->second.AddData(rowText);
    }

    // Cleared first so that a missing or null hash gives the empty text, not what the caller's
    // string held before.
    lastUpdateHash.clear();
    auto hash = result->find("lastUpdateHash");
    if (hash != result->end() && !hash->is_null())
        lastUpdateHash = ParseApi::TextOf(*hash).value_or(std::string());
    return tables;
}

FlightServerResponseParser::Tables FlightServerResponseParser::ParseFlight(std::string_view response) {
    int flightNumber = 0;
    std::string hash;
    return ParseFlight(response, flightNumber, hash);
}

}  // namespace Vantor
