#pragma once
// One row of a remote-configuration table page: a value per column, in column order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/FlightHtmlValueData.h"

namespace Vantor {

class FlightHtmlRowData {
public:
    using ColumnPtr = std::shared_ptr<FlightHtmlColumnName>;

    FlightHtmlRowData() = default;
    explicit FlightHtmlRowData(std::string tableName) : tableName(std::move(tableName)) {}

    // Appends a cell for column parsed from one input line.
    void ParseHtml(const ColumnPtr& column, std::string_view htmlText);
    // One value per column: the list item at the column's position, empty past the list's end.
    void InitData(const std::vector<ColumnPtr>& columnList, const std::vector<std::string>& dataList);
    void Add(const ColumnPtr& column, std::string value);
    // Inserts at index (clamped to the end).
    void Insert(size_t index, const ColumnPtr& column, std::string value);

    std::vector<FlightHtmlValueData> ValueList;
    std::string tableName;
};

}  // namespace Vantor
