// Arbitrary bytes through the remote-configuration table editor's readers: the first part (up to the first
// NUL) as the server's view page, the rest as the CSV file imported over it. Nothing may fail its caller;
// the page it writes can be read again; when every column has a name, the CSV the editor writes, imported
// once more, writes the same CSV. (A trailing empty column name reads as no column.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzWorld.h"
#include "tools/FlightHtmlData.h"

namespace {

// The page read, then csv imported over it; the CSV the table writes.
std::string Import(std::string_view page, std::string_view csv) {
    Vantor::FlightHtmlData table;
    table.ParseHtml(page);
    table.ParseCsv(csv);
    return table.GetCsvText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzzworld::Folder();
    const auto [page, csv] = fuzzworld::SplitAtNul(fuzzworld::Text(data, size));
    Vantor::FlightHtmlData table;
    table.ParseHtml(page);
    if (!csv.empty()) table.ParseCsv(csv);
    (void)table.FindValueData("key", "value");
    const std::string written = table.GetCsvText();

    bool named = !table.ColumnList.empty();
    for (const auto& column : table.ColumnList) named = named && !column->ColumnName.empty();
    if (!table.SortUrl().empty() && named) {
        const std::string once = Import(page, written);
        if (Import(page, once) != once) __builtin_trap();
    }
    Vantor::FlightHtmlData reread;
    reread.ParseHtml(table.GetHtmlText());
    (void)reread.GetCsvText();
    return 0;
}
