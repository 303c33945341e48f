#pragma once
// The one-pass CSV parser of the song catalogue: calls the line reader once per line with the line's
// 0-based number and its fields.
//
// Rules: a carriage return is ignored everywhere (also inside quotes); a double quote opens quoting anywhere
// in a field and is dropped; inside quotes two double quotes give one, and a single one closes quoting;
// commas and line feeds inside quotes belong to the field. A comma ends a field, a line feed ends the field
// and the line. The last character of the text ends the field and the line, unless it is a carriage return,
// an opening quote, or a comma or line feed inside open quotes (then the last line is not delivered); a
// final comma ends the line without a further empty field. An empty text calls nothing.
//
// The field list is one list reused for every line: the reader copies what it keeps.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CSVReader {
public:
    using ReadLineDelegate = std::function<void(int line_index, const std::vector<std::string>& line)>;

    static void LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader);
};
