#pragma once
// Splitting texts into typed lists and vectors, joining collections into texts, and splitting one line of
// comma-separated text into fields. Pieces convert with ParseApi::ParseObject, so failures throw.
//
// Text forms used when joining: texts as they are, booleans "True"/"False", integers in decimal, floats with
// up to seven significant digits and doubles in their shortest round-trip form (both in the current
// culture), enums as their integer, JSON values by ParseApi::TextOf, and a none (empty optional, null
// pointer, JSON null) as the empty text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/ParseApi.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Format.h"
#include "platform/engine/Math.h"
#include "platform/engine/NumberText.h"

namespace Vantor {

enum class StringSplitOptions { None = 0, RemoveEmptyEntries = 1 };

class StringApi {
public:
    // The text with white space around it removed, split at every separator; each piece (not trimmed) is
    // converted to T. With RemoveEmptyEntries empty pieces are dropped, otherwise they are converted too.
    template <class T>
    static std::vector<T> SplitToList(std::string_view text, char separator,
                                      StringSplitOptions options = StringSplitOptions::None) {
        std::vector<T> out;
        for (auto piece : Split(text, separator, options)) out.push_back(ParseApi::ParseObject<T>(piece));
        return out;
    }
    template <class T>
    static std::vector<T> SplitToArray(std::string_view text, char separator,
                                       StringSplitOptions options = StringSplitOptions::None) {
        return SplitToList<T>(text, separator, options);
    }

    // The first two (three) floats of the text; fewer pieces fail, further pieces are ignored.
    static engine::Vec2 SplitToVector2(std::string_view text, char separator);
    static engine::Vec3 SplitToVector3(std::string_view text, char separator);

    // addStartText, the items' text forms joined by separator, addEndText.
    template <class Items>
    static std::string SerializeList(const Items& items, std::string_view separator = ",",
                                     std::string_view addStartText = "", std::string_view addEndText = "") {
        std::string out(addStartText);
        bool first = true;
        for (const auto& item : items) {
            if (!first) out.append(separator);
            first = false;
            out += TextForm(item);
        }
        out.append(addEndText);
        return out;
    }
    template <class Items>
    static std::string SerializeArray(const Items& items, std::string_view separator = ",",
                                      std::string_view addStartText = "", std::string_view addEndText = "") {
        return SerializeList(items, separator, addStartText, addEndText);
    }

    // Each pair as "( key, value)", joined by separator, wrapped in the start and end texts.
    template <class Map>
    static std::string SerializeDictionary(const Map& map, std::string_view separator = ",",
                                           std::string_view addStartText = "",
                                           std::string_view addEndText = "") {
        std::string out(addStartText);
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) out.append(separator);
            first = false;
            out += "( " + TextForm(key) + ", " + TextForm(value) + ")";
        }
        out.append(addEndText);
        return out;
    }

    static std::string SerializeVector2(engine::Vec2 vector, std::string_view separator = ",",
                                        std::string_view addStartText = "", std::string_view addEndText = "");
    static std::string SerializeVector3(engine::Vec3 vector, std::string_view separator = ",",
                                        std::string_view addStartText = "", std::string_view addEndText = "");

    // Inserts separator at index separateDelta, then every separateDelta + separator length further on in
    // the growing text, while the index is below its length: ("1234567", 3, ",") gives "123,456,7".
    // separateDelta below 1 throws std::invalid_argument.
    static std::string FormatWithSeparator(std::string_view originalString, int separateDelta,
                                           std::string_view separator);

    // The fields of one CSV line: quoted fields give their inner text (a doubled quote stays doubled), other
    // runs of characters up to a comma, CR or LF stay as they are (quotes included), an empty field before a
    // comma, CR or LF is the empty text; each field may be followed by one comma. An empty line has no
    // fields, and nothing follows a final comma ("a," is one field).
    static std::vector<std::string> SplitCsvLine(std::string_view lineText);

    // The text form of one item (see the top of this file).
    template <class T>
    static std::string TextForm(const T& value) {
        using U = std::remove_cvref_t<T>;
        if constexpr (parseapi::Json<U>) {
            return ParseApi::TextOf(value).value_or(std::string());
        } else if constexpr (std::is_same_v<U, float>) {
            return engine::NumberText::Format(value, "G7");
        } else if constexpr (std::is_pointer_v<U> && !std::is_same_v<U, const char*> &&
                             !std::is_same_v<U, char*>) {
            return value ? TextForm(*value) : std::string();
        } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            return value ? std::string(value) : std::string();
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             } &&
                             !parseapi::Json<U>) {
            return value.has_value() ? TextForm(*value) : std::string();
        } else {
            return engine::FormatArg(value).Text({}, engine::Culture::Current());
        }
    }

private:
    static std::vector<std::string_view> Split(std::string_view text, char separator,
                                               StringSplitOptions options);
};

}  // namespace Vantor
