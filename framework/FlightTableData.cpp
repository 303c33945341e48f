/*
 * Stores the rows of one table in a vector, in the order their keys first appeared, with an index
 * from key to position. AddData keeps the two in step; lookups and SetValue go through the index.
 */
#include "framework/FlightTableData.h"

#include <map>

#include "platform/engine/Application.h"

namespace Vantor {

std::vector<std::string> FlightTableData::Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

const FlightRowData& FlightTableData::GetRowData(const std::string& key) const {
    const FlightRowData* row = FindRow(key);
    if (!row) throw std::out_of_range("The key " + key + " is not in the table " + tableName_);
    return *row;
}

// The pointer leads into rows_, so a later AddData may invalidate it.
const FlightRowData* FlightTableData::FindRow(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &rows_[it->second];
}

void FlightTableData::SetValue(const std::string& key, const std::string& column, const std::string& value) {
    if (!engine::Application::IsEditor()) return;
    auto it = index_.find(key);
    if (it == index_.end()) {
        VtDebug::LogErrorFormat(TAG, "Value {0}.{1} doesn't exist", tableName_, key);
        return;
    }
    auto& data = rows_[it->second].Data();
    auto cell = data.find(column);
    if (cell == data.end()) {
        VtDebug::LogErrorFormat(TAG, "Column {0}.{1} doesn't exist", key, column);
        return;
    }
    cell->second = value;
}

void FlightTableData::AddData(const std::string& rawData) {
    std::vector<std::string> pieces = Split(rawData, ';');
    // Split gives at least one piece even for an empty text, so there is always one to remove.
    pieces.pop_back();  // what follows the last ";"
    std::string key;
    std::map<std::string, std::string> data;
    for (const auto& piece : pieces) {
        // "a=1=2" splits into "a", "1" and "2", and only the first two are used. An empty piece,
        // as between the semicolons of "a=1;;b=2;", has one part and throws. Nothing is stored
        // until every piece has passed.
        std::vector<std::string> parts = Split(piece, '=');
        if (parts.size() < 2)
            throw FlightParseError("A field without \"=\" in the row " + parseapi::Quote(rawData) +
                                   " of the table " + tableName_);
        if (parts[0] == primaryKeyName_) {
            key = parts[1];
        } else {
            data[parts[0]] = parts[1];
        }
    }
    auto it = index_.find(key);
    if (it != index_.end()) {
        rows_[it->second] = FlightRowData(key, std::move(data));
    } else {
        // The size is taken before the row is appended, so it equals the new row's position; the
        // order of these two lines matters.
        index_.emplace(key, rows_.size());
        rows_.emplace_back(key, std::move(data));
    }
}

}  // namespace Vantor
