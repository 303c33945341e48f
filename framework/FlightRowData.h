#pragma once
// One row of a remote-configuration table: its key and its columns (column name to value text). The key
// field itself is not among the columns.
#include <exception>
#include <map>
#include <string>

#include "framework/ParseApi.h"
#include "framework/VtDebug.h"

namespace Vantor {

class FlightRowData {
public:
    static constexpr const char* TAG = "Flight";

    FlightRowData() = default;
    FlightRowData(std::string key, std::map<std::string, std::string> data)
        : key_(std::move(key)), data_(std::move(data)) {}

    const std::string& Key() const { return key_; }
    const std::map<std::string, std::string>& Data() const { return data_; }
    std::map<std::string, std::string>& Data() { return data_; }

    // The column's value as T (ParseApi::ParseObject). A missing column warns "Column {0}.{1} doesn't
    // exist", a value that does not convert logs "Get flight value error: ..."; both answer the default.
    template <class T>
    T GetValue(const std::string& column, T defaultValue) const {
        auto it = data_.find(column);
        if (it == data_.end()) {
            VtDebug::LogWarningFormat(TAG, "Column {0}.{1} doesn't exist", key_, column);
            return defaultValue;
        }
        try {
            return ParseApi::ParseObject<T>(std::string_view(it->second));
        } catch (const std::exception& e) {
            VtDebug::LogErrorFormat(TAG, "Get flight value error: key = {0}, column = {1}, error = {2}", key_,
                                    column, std::string(e.what()));
            return defaultValue;
        }
    }

private:
    std::string key_;
    std::map<std::string, std::string> data_;
};

}  // namespace Vantor
