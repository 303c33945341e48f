#pragma once
// One cell of a remote-configuration table page. The form field is named table "===" column "[]".
#include <memory>
#include <string>
#include <string_view>

#include "tools/FlightHtmlColumnName.h"

namespace Vantor {

class FlightHtmlValueData {
public:
    static constexpr const char* HTML_FORMAT = "<td><input type='text' name='{0}==={1}[]' value='{2}'></td>";
    static constexpr const char* MATCH_TEXT = "<td><input type='text' name=";

    FlightHtmlValueData() = default;
    FlightHtmlValueData(std::string tableName, std::shared_ptr<FlightHtmlColumnName> column,
                        std::string value = {})
        : Value(std::move(value)), tableName(std::move(tableName)), column(std::move(column)) {}

    const std::shared_ptr<FlightHtmlColumnName>& Column() const { return column; }

    // The value is the text after the first "value='" up to the last "'></td>" of the line.
    void ParseHtml(std::string_view htmlText);
    // The input cell. The value is written as held, except that an apostrophe or angle bracket is written
    // as an entity (an imported apostrophe would otherwise end the attribute and cut the value).
    std::string GetHtmlText() const;
    // Double quotes doubled, "&#39;" as an apostrophe, the whole quoted when it holds a comma.
    std::string GetCsvText() const;

    std::string Value;
    std::string tableName;
    std::shared_ptr<FlightHtmlColumnName> column;
};

}  // namespace Vantor
