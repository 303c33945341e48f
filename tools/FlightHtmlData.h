#pragma once
// The model of one remote-configuration table page: the page text around the table kept verbatim, the
// columns and the rows. Reads the server's view page and the editor's CSV file; writes a submittable page
// and the CSV file.
//
// CSV file: the table name, the column names, then one line per row, each line ending in a line feed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/FlightHtmlColumnName.h"
#include "tools/FlightHtmlRowData.h"
#include "tools/FlightHtmlValueData.h"

namespace Vantor {

class FlightHtmlData {
public:
    using ColumnPtr = std::shared_ptr<FlightHtmlColumnName>;

    static constexpr const char* TAG = "FlightHtmlData";
    static constexpr const char* HEAD_MATCH = "<h3>type = {";
    static constexpr const char* FORM_MATCH = "<form action=\"";
    static constexpr const char* SUBMIT_MATCH = "</table><br><input type=\"submit\"";

    const std::string& TableName() const { return tableName; }
    const std::string& SortUrl() const { return sortUrl; }

    // Reads a whole view page (lines split at line feeds). A page cut off inside a row keeps the cells
    // that are there.
    void ParseHtml(std::string_view allHtmlText);
    // Replaces the columns and rows from a CSV text; refused (error line, nothing changes) before a page
    // was read. Missing fields are empty values.
    void ParseCsv(std::string_view allCsvText);
    std::string GetHtmlText() const;
    std::string GetCsvText() const;

    void AddRow(const std::vector<std::string>& dataList = {});
    // index is clamped to the end.
    void InsertRow(size_t index, const std::vector<std::string>& dataList = {});
    void AddColumn(const std::string& columnName, const std::vector<std::string>& valueList = {});
    void InsertColumn(size_t index, const std::string& columnName, const std::vector<std::string>& valueList = {});

    // The value in column columnName of the first row whose first value is key and that has the column.
    FlightHtmlValueData* FindValueData(std::string_view key, std::string_view columnName);

    // Empties the name and lists (the sort address stays).
    void Reset();

    std::string tableName;
    std::string sortUrl;
    std::vector<ColumnPtr> ColumnList;
    std::vector<FlightHtmlRowData> RowDataList;
    std::vector<std::string> headHtmlTextList;
    bool isHead = true;
    std::vector<std::string> endHtmlTextList;
    bool isEnd = false;
};

}  // namespace Vantor
