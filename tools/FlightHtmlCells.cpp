/*
 * Converts single header cells, value cells and rows of a table page between HTML and CSV text.
 * Parsing cuts the raw text out from between fixed markers and leaves entities undecoded; the HTML
 * writers escape it again, and the CSV writers decode apostrophes and add quotes. Cells share
 * their column object, from which they take the column name when written.
 */
#include "tools/FlightHtmlColumnName.h"
#include "tools/FlightHtmlRowData.h"
#include "tools/FlightHtmlValueData.h"

#include <algorithm>


namespace Vantor {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text, such as one quote becoming two, doesn't loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Characters that would end a single-quoted attribute or open a tag; existing entities stay as they are.
std::string AttributeSafe(std::string text) {
    ReplaceAll(text, "'", "&#39;");
    ReplaceAll(text, "<", "&lt;");
    ReplaceAll(text, ">", "&gt;");
    return text;
}

std::string QuotedWhenComma(std::string text) {
    if (text.find(',') != std::string::npos) return "\"" + text + "\"";
    return text;
}

// A value holding a comma or a quote is wrapped, so the reader never mistakes a doubled quote at its
// start for an opening quote (`""` and `""x` came back as `"` and two fields).
std::string QuotedWhenCommaOrQuote(std::string text) {
    if (text.find_first_of(",\"") != std::string::npos) return "\"" + text + "\"";
    return text;
}

// Works in two passes: placeholders first become single control bytes, then one scan inserts the
// values. A value that itself contains "{1}" is therefore copied as it is and never expanded.
std::string Fill(std::string_view format, const std::string& a, const std::string& b, const std::string& c = {}) {
    std::string out(format);
    ReplaceAll(out, "{0}", "\x01");
    ReplaceAll(out, "{1}", "\x02");
    ReplaceAll(out, "{2}", "\x03");
    std::string result;
    for (char ch : out) {
        if (ch == '\x01') result += a;
        else if (ch == '\x02') result += b;
        else if (ch == '\x03') result += c;
        else result += ch;
    }
    return result;
}

}  // namespace

void FlightHtmlColumnName::ParseHtml(std::string_view htmlText) {
    size_t start = htmlText.find("'>");
    if (start == std::string_view::npos) {
        ColumnName.clear();
        return;
    }
    start += 2;
    size_t end = htmlText.find("</a></td>", start);
    ColumnName = std::string(htmlText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string FlightHtmlColumnName::GetHtmlText() const {
    // The name fills two places, the end of the link and the visible text: with a sort address
    // ending in "sort=", the name "id" links to "sort=id".
    return Fill(HTML_FORMAT, AttributeSafe(sortUrl), AttributeSafe(ColumnName));
}

std::string FlightHtmlColumnName::GetCsvText() const {
    std::string text = ColumnName;
    ReplaceAll(text, "&#39;", "'");
    return QuotedWhenComma(std::move(text));
}

void FlightHtmlValueData::ParseHtml(std::string_view htmlText) {
    size_t start = htmlText.find("value='");
    if (start == std::string_view::npos) {
        Value.clear();
        return;
    }
    start += 7;
    // Searching from the end finds the closing marker even if the value contains an apostrophe or
    // the marker itself. Without a marker behind the start, the rest of the text is taken.
    size_t end = htmlText.rfind("'></td>");
    if (end == std::string_view::npos || end < start) end = htmlText.size();
    Value = std::string(htmlText.substr(start, end - start));
}

std::string FlightHtmlValueData::GetHtmlText() const {
    // The name is read now, not when the cell was made, so renaming a column shows in every cell
    // that shares it.
    std::string columnName = column ? column->ColumnName : std::string();
    return Fill(HTML_FORMAT, AttributeSafe(tableName), AttributeSafe(columnName), AttributeSafe(Value));
}

std::string FlightHtmlValueData::GetCsvText() const {
    std::string text = Value;
    // Doubling the quotes and then wrapping turns a"b into "a""b"; FlightHtmlData::ParseCsv turns
    // doubled quotes back into single ones.
    ReplaceAll(text, "\"", "\"\"");
    ReplaceAll(text, "&#39;", "'");
    return QuotedWhenCommaOrQuote(std::move(text));
}

// Appends one cell, so the caller has to go through the columns in their order.
void FlightHtmlRowData::ParseHtml(const ColumnPtr& column, std::string_view htmlText) {
    FlightHtmlValueData value(tableName, column);
    value.ParseHtml(htmlText);
    ValueList.push_back(std::move(value));
}

void FlightHtmlRowData::InitData(const std::vector<ColumnPtr>& columnList, const std::vector<std::string>& dataList) {
    ValueList.clear();
    // The columns set the row's length: with three columns, two values leave the third cell empty
    // and a fourth value is dropped.
    for (size_t i = 0; i < columnList.size(); ++i)
        Add(columnList[i], i < dataList.size() ? dataList[i] : std::string());
}

void FlightHtmlRowData::Add(const ColumnPtr& column, std::string value) {
    ValueList.emplace_back(tableName, column, std::move(value));
}

void FlightHtmlRowData::Insert(size_t index, const ColumnPtr& column, std::string value) {
    // An index past the end appends, which also keeps the iterator below in range.
    index = std::min(index, ValueList.size());
    ValueList.insert(ValueList.begin() + static_cast<std::ptrdiff_t>(index),
                     FlightHtmlValueData(tableName, column, std::move(value)));
}

}  // namespace Vantor
