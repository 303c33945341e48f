/*
 * Checks the table model that is read from a server's HTML page, edited in memory, and written
 * back as HTML or CSV. Most tests start from the same parsed two-by-two page and compare whole
 * rows of values. Values parsed from HTML keep their entities, CSV export turns them into plain
 * text, and HTML output escapes again, so the expected text depends on which form a value last
 * came through. A page has to be parsed before a CSV can be imported, because the page supplies
 * the surrounding markup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "tools/FlightHtmlData.h"

using Vantor::FlightHtmlData;

namespace {

// A view page as the configuration server sends it: two columns, two rows.
std::string Page() {
    // The markup is uneven on purpose of the parser's input: the second data row has no opening tr
    // and the tbody is not closed. The tests below expect both rows to be read and the closing tag
    // to be supplied.
    return "<html><body>\n"
           "<form action=\"https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=x\" method=\"post\">\n"
           "<h3>type = {ServerEvent}</h3>\n"
           "<table border=\"1\">\n"
           "<tbody><tr>\n"
           "<td><a href='https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=key'>key</a></td>\n"
           "<td><a href='https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=text'>text</a></td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td><input type='text' name='ServerEvent===key[]' value='e1'></td>\n"
           "<td><input type='text' name='ServerEvent===text[]' value='it&#39;s'></td>\n"
           "</tr>\n"
           "<td><input type='text' name='ServerEvent===key[]' value='e2'></td>\n"
           "<td><input type='text' name='ServerEvent===text[]' value='plain'></td>\n"
           "</tr>\n"
           "</table><br><input type=\"submit\" value=\"Submit\">\n"
           "</form></body></html>";
}

// Uses at(), so a missing row throws and fails the test instead of reading past the end.
std::vector<std::string> Values(const FlightHtmlData& data, size_t row) {
    std::vector<std::string> out;
    for (const auto& v : data.RowDataList.at(row).ValueList) out.push_back(v.Value);
    return out;
}

FlightHtmlData Parsed() {
    FlightHtmlData data;
    data.ParseHtml(Page());
    return data;
}

}  // namespace

TEST(FlightHtmlDataTest, ParsesTheViewPage) {
    FlightHtmlData data = Parsed();
    EXPECT_EQ(data.TableName(), "ServerEvent");
    // The address is cut right after "sort=", dropping the page's own "x", so that a column name
    // can be appended.
    EXPECT_EQ(data.SortUrl(), "https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=");
    ASSERT_EQ(data.ColumnList.size(), 2u);
    EXPECT_EQ(data.ColumnList[0]->ColumnName, "key");
    EXPECT_EQ(data.ColumnList[1]->ColumnName, "text");
    ASSERT_EQ(data.RowDataList.size(), 2u);
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"e1", "it&#39;s"}));
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{"e2", "plain"}));
    // A cell points to the same column object that the column list holds, not to a copy with an
    // equal name.
    EXPECT_EQ(data.RowDataList[1].ValueList[1].Column(), data.ColumnList[1]);
    EXPECT_EQ(data.headHtmlTextList.size(), 2u);  // the body line and the form line
    ASSERT_EQ(data.endHtmlTextList.size(), 2u);
    // The page has a bare closing table tag here; the model adds the tbody end in front of it.
    EXPECT_EQ(data.endHtmlTextList[0], "</tbody></table><br><input type=\"submit\" value=\"Submit\">");
}

TEST(FlightHtmlDataTest, RebuiltPageHoldsTheTableAndClosesTheBody) {
    std::string html = Parsed().GetHtmlText();
    EXPECT_NE(html.find("<form action=\"https://cfg.example/"), std::string::npos);
    EXPECT_NE(html.find("<h3>type = {ServerEvent}</h3>\n<table border=\"1\">\n<tbody><tr>\n"), std::string::npos);
    EXPECT_NE(html.find("<td><a href='https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=text'>"
                        "text</a></td>\n</tr>\n<tr>\n"),
              std::string::npos);
    EXPECT_NE(html.find("<td><input type='text' name='ServerEvent===text[]' value='it&#39;s'></td>\n</tr>"),
              std::string::npos);
    EXPECT_NE(html.find("</tbody></table><br><input type=\"submit\""), std::string::npos);
    // The unclosed form from the received page must be gone, not merely joined by a closed one.
    EXPECT_EQ(html.find("\n</table><br>"), std::string::npos);

    // The rebuilt page parses back to the same model.
    FlightHtmlData again;
    // Parsing the model's own output guards the pair: a change to the writer that the reader
    // cannot follow fails here.
    again.ParseHtml(html);
    EXPECT_EQ(again.RowDataList.size(), 2u);
    EXPECT_EQ(Values(again, 0), Values(Parsed(), 0));
}

TEST(FlightHtmlDataTest, CsvFormOfValues) {
    // Entities are decoded first, then a value holding a quote or a comma is wrapped in quotes
    // with its inner quotes doubled. Two bare quotes thus become six: four for the doubled pair
    // and two around them.
    struct Case {
        std::string held, csv;
    } cases[] = {
        {"plain", "plain"},
        {"it&#39;s", "it's"},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"a,b", "\"a,b\""},
        {"x \"y\", z", "\"x \"\"y\"\", z\""},
    };
    for (const auto& c : cases) {
        Vantor::FlightHtmlValueData value("T", nullptr, c.held);
        EXPECT_EQ(value.GetCsvText(), c.csv) << c.held;
    }
}

TEST(FlightHtmlDataTest, CsvRoundTripKeepsAwkwardValues) {
    FlightHtmlData data = Parsed();
    data.RowDataList[0].ValueList[1].Value = "x \"y\", z";
    data.RowDataList[1].ValueList[1].Value = "say \"hi\"";
    data.AddRow({"e3", "it&#39;s"});
    std::string csv = data.GetCsvText();
    EXPECT_EQ(csv, "ServerEvent\nkey,text\ne1,\"x \"\"y\"\", z\"\ne2,\"say \"\"hi\"\"\"\ne3,it's\n");

    // The same object takes its own export back, and its rows are replaced, not added to: three
    // rows before and three after. The third value returns as a plain apostrophe, since CSV import
    // does not put the entity back.
    data.ParseCsv(csv);
    ASSERT_EQ(data.RowDataList.size(), 3u);
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"e1", "x \"y\", z"}));
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{"e2", "say \"hi\""}));
    EXPECT_EQ(Values(data, 2), (std::vector<std::string>{"e3", "it's"}));
}

TEST(FlightHtmlDataTest, ValuesHoldingQuotesComeBackExactlyAndKeepTheirRow) {
    // Quotes at the start, at the end, alone, and next to a comma are the places where a reader
    // can mistake content for a field's wrapping.
    const std::string values[] = {"\"\"", "\"\"x", "\"", "a\"", "\"a,b", "x\"\"", "\"\"\"", ",\"", "say \"hi\""};
    for (const auto& value : values) {
        FlightHtmlData data = Parsed();
        data.RowDataList[0].ValueList[0].Value = value;
        // The value sits once before another field and once at the end of a line. A quote read as
        // unclosed would swallow "after" in the first case and the line break in the second.
        data.RowDataList[0].ValueList[1].Value = "after";
        data.RowDataList[1].ValueList[1].Value = value;
        data.ParseCsv(data.GetCsvText());
        ASSERT_EQ(data.RowDataList.size(), 2u) << value;
        EXPECT_EQ(Values(data, 0), (std::vector<std::string>{value, "after"})) << value;
        EXPECT_EQ(Values(data, 1), (std::vector<std::string>{"e2", value})) << value;
    }
    // A hand-written line with an unquoted doubled quote still reads as one quote.
    FlightHtmlData data = Parsed();
    data.ParseCsv("ServerEvent\nkey,text\ne1,say \"\"hi\"\"\n");
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"e1", "say \"hi\""}));
}

TEST(FlightHtmlDataTest, AOneColumnTableKeepsItsEmptyValuesThroughTheCsv) {
    FlightHtmlData data = Parsed();
    // With one column, an empty line is the only way to write an empty value, so it has to count
    // as a row. In the three-column import further down, the blank line is skipped instead.
    data.ParseCsv("ServerEvent\nkey\na\n\nb\n");
    ASSERT_EQ(data.ColumnList.size(), 1u);
    ASSERT_EQ(data.RowDataList.size(), 3u);
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{""}));
    const std::string csv = data.GetCsvText();
    EXPECT_EQ(csv, "ServerEvent\nkey\na\n\nb\n");
    data.ParseCsv(csv);
    ASSERT_EQ(data.RowDataList.size(), 3u);
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{""}));
    EXPECT_EQ(Values(data, 2), (std::vector<std::string>{"b"}));
}

TEST(FlightHtmlDataTest, ImportedApostropheCannotBreakTheRebuiltPage) {
    FlightHtmlData data = Parsed();
    // Cell values are written inside single quotes in the HTML, so a raw apostrophe would end the
    // attribute early; escaping happens when the page is built.
    data.ParseCsv("ServerEvent\nkey,text\ne1,it's <b>\n");
    std::string html = data.GetHtmlText();
    EXPECT_NE(html.find("value='it&#39;s &lt;b&gt;'></td>"), std::string::npos);
}

TEST(FlightHtmlDataTest, ParseCsvBeforeAPageIsRefused) {
    // This is a plain test without the world fixture, so it captures the log itself.
    engine::Log::Capture log;
    FlightHtmlData data;
    data.ParseCsv("T\na,b\n1,2\n");
    EXPECT_TRUE(log.Contains("FlightHtmlData.ParseCsv: No HTML information, please invoke the Init method."));
    EXPECT_TRUE(data.ColumnList.empty());
    EXPECT_TRUE(data.RowDataList.empty());
    EXPECT_TRUE(data.TableName().empty());
}

TEST(FlightHtmlDataTest, CsvImportToleratesShortLinesAndCrLf) {
    FlightHtmlData data = Parsed();
    // The first line gives the table name from its first field alone. The short row "only" is
    // padded to three values, the fourth value "d" is dropped for lack of a column, and the
    // carriage returns leave no trace in the last field.
    data.ParseCsv("Other,ignored\r\nkey,text,extra\r\nonly\r\n\r\na,b,c,d\r\n");
    EXPECT_EQ(data.TableName(), "Other");
    ASSERT_EQ(data.ColumnList.size(), 3u);
    EXPECT_EQ(data.ColumnList[2]->ColumnName, "extra");
    ASSERT_EQ(data.RowDataList.size(), 2u);
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"only", "", ""}));
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(data.RowDataList[0].tableName, "Other");
}

TEST(FlightHtmlDataTest, PageCutOffInsideARowKeepsWhatIsThere) {
    std::string page = Page();
    // The cut falls just before the last cell's value, so the row never closes and the table's end
    // is never seen.
    page = page.substr(0, page.find("value='plain'"));
    FlightHtmlData data;
    data.ParseHtml(page);
    ASSERT_EQ(data.RowDataList.size(), 2u);
    EXPECT_EQ(Values(data, 1).size(), 2u);  // the cut line still gives a (truncated) cell
    EXPECT_FALSE(data.isEnd);
    EXPECT_NO_THROW(data.GetHtmlText());
}

TEST(FlightHtmlDataTest, EditingRowsAndColumns) {
    FlightHtmlData data = Parsed();
    // The order of edits decides the result. With e0 in front there are three rows, so the two
    // notes land on e0 and e1 and e2 gets an empty one; the ids then fill all three. Index 99 is
    // past the end, so that row is appended, with an empty value for each of the four columns.
    data.InsertRow(0, {"e0"});
    data.AddColumn("note", {"n0", "n1"});
    data.InsertColumn(0, "id", {"0", "1", "2"});
    data.InsertRow(99, {});
    ASSERT_EQ(data.ColumnList.size(), 4u);
    EXPECT_EQ(data.ColumnList[0]->ColumnName, "id");
    EXPECT_EQ(data.ColumnList[3]->ColumnName, "note");
    EXPECT_EQ(data.ColumnList[0]->sortUrl, data.SortUrl());
    ASSERT_EQ(data.RowDataList.size(), 4u);
    EXPECT_EQ(Values(data, 0), (std::vector<std::string>{"0", "e0", "", "n0"}));
    EXPECT_EQ(Values(data, 1), (std::vector<std::string>{"1", "e1", "it&#39;s", "n1"}));
    EXPECT_EQ(Values(data, 2), (std::vector<std::string>{"2", "e2", "plain", ""}));
    EXPECT_EQ(Values(data, 3), (std::vector<std::string>{"", "", "", ""}));
}

TEST(FlightHtmlDataTest, FindValueDataByFirstColumnKey) {
    FlightHtmlData data = Parsed();
    auto* found = data.FindValueData("e2", "text");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Value, "plain");
    EXPECT_EQ(data.FindValueData("e2", "missing"), nullptr);
    // Keys are matched with case, so "E2" does not find "e2".
    EXPECT_EQ(data.FindValueData("E2", "text"), nullptr);
    EXPECT_EQ(data.FindValueData("plain", "text"), nullptr);  // only the first value is the key

    FlightHtmlData empty = Parsed();
    empty.ColumnList.clear();
    // Neither columns nor cell values exist here, so a lookup has no first value to compare and
    // must answer null even for an empty key.
    empty.RowDataList.assign(2, Vantor::FlightHtmlRowData("T"));
    EXPECT_EQ(empty.FindValueData("", "key"), nullptr);
}
