#pragma once
// One remote-configuration table: its name, the name of its key field (begins with "pk_") and its rows
// in the order their keys were first added. Iterating gives the rows in that order.
//
// A row text is fields of name "=" value ";" (the last one also closed by ";"). AddData splits it as
// the server writes it: the piece after the last ";" is dropped (so a row without its final ";" loses
// its last field), a piece without "=" fails (throws FlightParseError), a value is cut at a further "=",
// the key field's value is the row key (the empty text when the row has none), a repeated column keeps
// its last value and a row whose key is already there replaces that row in its place.
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/FlightRowData.h"
#include "framework/ParseApi.h"
#include "framework/VtDebug.h"

namespace Vantor {

// A row text or a flight text that cannot be read.
class FlightParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FlightTableData {
public:
    static constexpr const char* TAG = "Flight";
    using const_iterator = std::vector<FlightRowData>::const_iterator;

    FlightTableData() = default;
    FlightTableData(std::string tableName, std::string primaryKeyName)
        : tableName_(std::move(tableName)), primaryKeyName_(std::move(primaryKeyName)) {}

    const std::string& TableName() const { return tableName_; }
    const std::string& PrimaryKeyName() const { return primaryKeyName_; }
    size_t Count() const { return rows_.size(); }

    // The row of that key; throws std::out_of_range when there is none.
    const FlightRowData& GetRowData(const std::string& key) const;
    // The row of that key, or none.
    const FlightRowData* FindRow(const std::string& key) const;

    // The value as T. A missing row warns "Value {0}.{1} doesn't exist", a missing column "Column {0}.{1}
    // doesn't exist", a value that does not convert logs "Get flight value error: ..."; each answers the
    // default.
    template <class T>
    T GetValue(const std::string& key, const std::string& column, T defaultValue) const {
        const FlightRowData* row = FindRow(key);
        if (!row) {
            VtDebug::LogWarningFormat(TAG, "Value {0}.{1} doesn't exist", tableName_, key);
            return defaultValue;
        }
        auto it = row->Data().find(column);
        if (it == row->Data().end()) {
            VtDebug::LogWarningFormat(TAG, "Column {0}.{1} doesn't exist", key, column);
            return defaultValue;
        }
        try {
            return ParseApi::ParseObject<T>(std::string_view(it->second));
        } catch (const std::exception& e) {
            VtDebug::LogErrorFormat(
                TAG, "Get flight value error: tableName = {0}, key = {1}, column = {2}, error = {3}",
                tableName_, key, column, std::string(e.what()));
            return defaultValue;
        }
    }

    // Changes a value that exists (editor only; logs the missing row or column otherwise).
    void SetValue(const std::string& key, const std::string& column, const std::string& value);

    // Adds one row text (see above). Throws FlightParseError for a field without "=".
    void AddData(const std::string& rawData);

    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

    // Splits at every separator, keeping empty pieces ("a;b;" gives "a", "b", "").
    static std::vector<std::string> Split(const std::string& text, char separator);

private:
    std::string tableName_;
    std::string primaryKeyName_;
    std::vector<FlightRowData> rows_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Vantor
