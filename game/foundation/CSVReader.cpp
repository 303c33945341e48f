/*
 * Walks the text once, byte by byte, with the quoting flag as its state. Characters gather in
 * field, endField moves field into line, and endLine hands line to the callback and empties it.
 * endField has to run before endLine, or the last field would slip into the next line.
 */
#include "game/foundation/CSVReader.h"

void CSVReader::LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader) {
    std::string field;
    std::vector<std::string> line;
    int lineIndex = 0;
    bool quoting = false;

    auto endField = [&] {
        line.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is emptied before the next field.
        field.clear();
    };
    auto endLine = [&] {
        if (line_reader) line_reader(lineIndex, line);
        ++lineIndex;
        line.clear();
    };

    const size_t n = file_contents.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = file_contents[i];
        const bool last = i + 1 == n;
        if (c == '\r') continue;
        if (c == '"') {
            if (!quoting) {
                quoting = true;
            } else if (!last && file_contents[i + 1] == '"') {
                field += '"';
                // Skips the pair's second quote, which would otherwise close the quoting.
                ++i;
            } else {
                quoting = false;
                if (last) {
                    endField();
                    endLine();
                }
            }
            continue;
        }
        if (quoting && (c == ',' || c == '\n')) {
            field += c;
            continue;
        }
        if (c == ',') {
            endField();
            if (last) endLine();
            continue;
        }
        if (c == '\n') {
            endField();
            endLine();
            continue;
        }
        field += c;
        if (last) {
            endField();
            endLine();
        }
    }
}
