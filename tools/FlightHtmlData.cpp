/*
 * Holds one configuration table and converts it between its web page and CSV. ParseHtml must come
 * first: besides the table it keeps the sort address and the page's lines before and after the
 * table, which CSV doesn't carry. ParseCsv then replaces only name, columns and rows, and
 * GetHtmlText puts the new table between the kept lines. Columns and cells correspond by position,
 * so edits have to change the column list and all rows together.
 */
#include "tools/FlightHtmlData.h"

#include <algorithm>

#include "framework/StringApi.h"
#include "framework/VtDebug.h"

namespace Vantor {
namespace {

// Text with n line feeds gives n + 1 pieces: "a\nb\n" gives "a", "b" and an empty one. Even empty
// text gives one piece, which ParseCsv relies on when it reads the first line. The pieces are
// views, so the text has to outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Continuing behind the inserted text matters here: "</tbody></table><br>" contains the text it
// replaces. The searched text must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The sort address of a form line, or none when the line is not one.
std::optional<std::string> FormSortUrl(std::string_view line) {
    std::string_view form = FlightHtmlData::FORM_MATCH;
    if (!StartsWith(line, form)) return std::nullopt;
    std::string_view rest = line.substr(form.size());
    if (!StartsWith(rest, "http")) return std::nullopt;
    size_t sort = rest.find("sort=");
    if (sort == std::string_view::npos) return std::nullopt;
    // Cuts right after "sort=", five characters long, so the column name the page was sorted by is
    // dropped and another can be appended.
    return std::string(rest.substr(0, sort + 5));
}

std::string At(const std::vector<std::string>& list, size_t index) {
    return index < list.size() ? list[index] : std::string();
}

}  // namespace

// The sort address is not cleared: a page without a form line keeps the one from the page before.
void FlightHtmlData::Reset() {
    tableName.clear();
    ColumnList.clear();
    RowDataList.clear();
    headHtmlTextList.clear();
    endHtmlTextList.clear();
    isHead = true;
    isEnd = false;
}

void FlightHtmlData::ParseHtml(std::string_view allHtmlText) {
    Reset();
    std::vector<std::string_view> lines = SplitLines(allHtmlText);
    size_t index = 0;
    while (index < lines.size()) {
        std::string line(lines[index]);
        size_t next = index + 1;
        bool keep = true;
        // The form line has to come before the column headers, since each column copies the
        // address when it is created. The line itself is also kept among the head lines.
        if (auto url = FormSortUrl(line)) {
            sortUrl = *url;
        } else if (StartsWith(line, HEAD_MATCH)) {
            // Cleared before the keep step below, so the heading is not stored with the head
            // lines; GetHtmlText writes it anew from tableName. From here until the submit line
            // nothing is kept, because the table's markup is generated again.
            isHead = false;
            size_t start = std::string_view(HEAD_MATCH).size();
            size_t end = line.find('}', start);
            tableName = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        } else if (StartsWith(line, FlightHtmlColumnName::MATCH_TEXT)) {
            auto column = std::make_shared<FlightHtmlColumnName>(sortUrl, tableName);
            column->ParseHtml(line);
            ColumnList.push_back(std::move(column));
        } else if (StartsWith(line, FlightHtmlValueData::MATCH_TEXT)) {
            FlightHtmlRowData row(tableName);
            // The first value cell starts a row, and the lines after it are matched to the columns
            // by position. The bound on the line count covers a page that ends in mid-row.
            for (size_t i = 0; i < ColumnList.size() && index + i < lines.size(); ++i)
                row.ParseHtml(ColumnList[i], lines[index + i]);
            RowDataList.push_back(std::move(row));
            next = index + ColumnList.size() + 1;
            keep = false;
        } else if (line.find(SUBMIT_MATCH) != std::string::npos) {
            // This line and all later ones form the end part. The closing tag is added because
            // GetHtmlText opens a table body that these lines have to close.
            isEnd = true;
            ReplaceAll(line, "</table><br>", "</tbody></table><br>");
        }
        if (keep) {
            if (isHead) headHtmlTextList.push_back(line);
            if (isEnd) endHtmlTextList.push_back(line);
        }
        index = std::max(next, index + 1);
    }
}

void FlightHtmlData::ParseCsv(std::string_view allCsvText) {
    // An empty sort address means that no page has supplied one, and the columns made below need
    // it for their links.
    if (sortUrl.empty()) {
        VtDebug::LogError("FlightHtmlData.ParseCsv: No HTML information, please invoke the Init method.");
        return;
    }
    ColumnList.clear();
    RowDataList.clear();
    std::vector<std::string_view> lines = SplitLines(allCsvText);

    std::string_view first = lines[0];
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    // Only the text before the first comma counts, so a line that an editor has padded to
    // "prices,," still gives "prices".
    tableName = std::string(first.substr(0, first.find(',')));

    if (lines.size() > 1) {
        std::string_view header = lines[1];
        // Lines are split at line feeds alone, so a file with Windows line ends leaves a carriage
        // return that would become part of the last name.
        if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
        for (auto& name : StringApi::SplitCsvLine(header))
            ColumnList.push_back(std::make_shared<FlightHtmlColumnName>(sortUrl, tableName, name));
    }
    for (size_t i = 2; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A blank line is skipped, except in a one-column table, where it is a row with an empty value (so
        // such a row survives the editor's own CSV); the piece after the last line feed is never a row.
        if (line.empty() && (ColumnList.size() != 1 || i + 1 == lines.size())) continue;
        std::vector<std::string> fields = StringApi::SplitCsvLine(line);
        // Undoes the escaping of the cells' GetCsvText: doubled quotes become single, and
        // apostrophes written as entities become plain.
        for (auto& field : fields) {
            ReplaceAll(field, "\"\"", "\"");
            ReplaceAll(field, "&#39;", "'");
        }
        FlightHtmlRowData row(tableName);
        // Fits the fields to the columns, so a short or long line still gives a row of full width.
        row.InitData(ColumnList, fields);
        RowDataList.push_back(std::move(row));
    }
}

// Writes the kept head lines, the rebuilt heading and table, then the kept end lines. The table
// and its body are opened here but closed by the end lines, so a page parsed without a submit line
// produces an unclosed table.
std::string FlightHtmlData::GetHtmlText() const {
    std::string out;
    for (const auto& line : headHtmlTextList) out += line + "\n";
    out += std::string(HEAD_MATCH) + tableName + "}</h3>\n";
    out += "<table border=\"1\">\n";
    out += "<tbody><tr>\n";
    for (const auto& column : ColumnList) out += column->GetHtmlText() + "\n";
    out += "</tr>\n";
    for (const auto& row : RowDataList) {
        out += "<tr>\n";
        for (const auto& value : row.ValueList) out += value.GetHtmlText() + "\n";
        out += "</tr>\n";
    }
    for (const auto& line : endHtmlTextList) out += line + "\n";
    return out;
}

// Uses the layout ParseCsv reads: the table name, the column names, then one line for each row.
std::string FlightHtmlData::GetCsvText() const {
    std::string out = tableName + "\n";
    std::vector<std::string> names;
    for (const auto& column : ColumnList) names.push_back(column->GetCsvText());
    out += StringApi::SerializeList(names, ",") + "\n";
    for (const auto& row : RowDataList) {
        std::vector<std::string> values;
        for (const auto& value : row.ValueList) values.push_back(value.GetCsvText());
        out += StringApi::SerializeList(values, ",") + "\n";
    }
    return out;
}

void FlightHtmlData::AddRow(const std::vector<std::string>& dataList) {
    InsertRow(RowDataList.size(), dataList);
}

void FlightHtmlData::InsertRow(size_t index, const std::vector<std::string>& dataList) {
    FlightHtmlRowData row(tableName);
    row.InitData(ColumnList, dataList);
    // An index past the last row appends; AddRow relies on the same insertion with the current
    // size.
    index = std::min(index, RowDataList.size());
    RowDataList.insert(RowDataList.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
}

void FlightHtmlData::AddColumn(const std::string& columnName, const std::vector<std::string>& valueList) {
    InsertColumn(ColumnList.size(), columnName, valueList);
}

void FlightHtmlData::InsertColumn(size_t index, const std::string& columnName,
                                  const std::vector<std::string>& valueList) {
    auto column = std::make_shared<FlightHtmlColumnName>(sortUrl, tableName, columnName);
    size_t at = std::min(index, ColumnList.size());
    ColumnList.insert(ColumnList.begin() + static_cast<std::ptrdiff_t>(at), column);
    // Every row gets a cell, even when valueList is shorter than the table, because a row left out
    // would have its later cells under the wrong columns. All the new cells share the one column
    // object.
    for (size_t r = 0; r < RowDataList.size(); ++r) RowDataList[r].Insert(index, column, At(valueList, r));
}

// The first cell of a row serves as its key. With duplicate keys the first row that has the column
// wins. Texts are compared as stored, so an entity kept from the page must be written the same way
// in the key. The pointer leads into the row's vector: use it before rows or columns are added or
// another text is parsed.
FlightHtmlValueData* FlightHtmlData::FindValueData(std::string_view key, std::string_view columnName) {
    for (auto& row : RowDataList) {
        if (row.ValueList.empty() || row.ValueList.front().Value != key) continue;
        for (auto& value : row.ValueList)
            if (value.Column() && value.Column()->ColumnName == columnName) return &value;
    }
    return nullptr;
}

}  // namespace Vantor
