#pragma once
// Reads a flight text (a download's reply, the cache file or the shipped default): the envelope's
// "result" object with "flight" (a number or a text of decimal digits), "summaryData" (rows of
// "dataType", the table name, and "dataValue", the row text) and the optional "lastUpdateHash".
//
// ParseFlight throws FlightParseError (or ParseApi's ParseError) when the text is not such an envelope,
// the flight number is missing or not a 32-bit integer, "summaryData" is missing or not a list of rows,
// or a row has a field without "=". A table whose first row has no key field ("pk_...") skips that row
// with the error "Primary key not found " and the row text; the next row of the table tries again.
#include <map>
#include <string>
#include <string_view>

#include "framework/FlightTableData.h"

namespace Vantor {

class FlightServerResponseParser {
public:
    static constexpr const char* TAG = "Flight";
    static constexpr const char* PRIMARY_KEY_PREFIX = "pk_";

    using Tables = std::map<std::string, FlightTableData>;

    // quiet: a text that is no envelope throws with the reason instead of logging it (a cached copy,
    // whose reader logs one line of its own).
    static Tables ParseFlight(std::string_view response, int& flightNumber, std::string& lastUpdateHash,
                              bool quiet = false);
    static Tables ParseFlight(std::string_view response);

    // The first field name of the row text that begins with "pk_"; the empty text when there is none.
    static std::string FindPrimaryKey(const std::string& rowData);
};

}  // namespace Vantor
