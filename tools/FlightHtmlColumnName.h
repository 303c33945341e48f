#pragma once
// One column header of a remote-configuration table page: its name and the page's sort address, whose
// link is the sort address followed by the name.
#include <string>
#include <string_view>

namespace Vantor {

class FlightHtmlColumnName {
public:
    static constexpr const char* HTML_FORMAT = "<td><a href='{0}{1}'>{1}</a></td>";
    static constexpr const char* MATCH_TEXT = "<td><a href=";

    FlightHtmlColumnName() = default;
    FlightHtmlColumnName(std::string sortUrl, std::string tableName, std::string columnName = {})
        : ColumnName(std::move(columnName)), sortUrl(std::move(sortUrl)), tableName(std::move(tableName)) {}

    // The name is the text between the first "'>" and the next "</a></td>" (the rest of the line when
    // either is missing).
    void ParseHtml(std::string_view htmlText);
    // The header cell; an apostrophe or angle bracket in the name is written as an entity so it cannot
    // end the attribute or open a tag.
    std::string GetHtmlText() const;
    // "&#39;" as an apostrophe, the whole quoted when it holds a comma.
    std::string GetCsvText() const;

    std::string ColumnName;
    std::string sortUrl;
    std::string tableName;
};

}  // namespace Vantor
