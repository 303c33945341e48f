/*
 * Splits a promotion text at its '#' signs and copies the first nine parts into the fields.
 */
#include "game/ads/CrossPromotion.h"

#include <vector>

namespace Nuvo::Keyrun {

void CrossPromotion::Apply(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t hash = text.find('#', start);
        // Empty parts are kept, so positions hold: "a##b" gives "a", "" and "b".
        parts.push_back(text.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
    // Checked before the first assignment.
    if (parts.size() < FIELD_COUNT) return;
    name = parts[0];
    sub = parts[1];
    socical = parts[2];
    textCallBtn = parts[3];
    linkAndroid = parts[4];
    linkIOS = parts[5];
    linkIcon = parts[6];
    showAndroid = parts[7] == "0";
    showIOS = parts[8] == "0";
}

}  // namespace Nuvo::Keyrun
