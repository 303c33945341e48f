/*
 * Joins looked-up texts into one string and puts it, with a font, on the label of the same game
 * object. Start runs Apply unless a caller has already done so; Apply gets the text from
 * BuildText, which sends table entries through ReverseText when the helper asks for it. Font
 * materials are shared through LocalizationHelper, so one made for a label serves later labels
 * with the same key.
 */
#include "framework/LocalizationUpdateText.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Utf8Reader.h"
#include "platform/ui/Label.h"

namespace Vantor {

namespace {

// Reverses the characters (code points) of a UTF-8 text.
std::string ReverseChars(std::string_view text) {
    std::vector<std::string_view> chars;
    engine::Utf8Reader reader(text);
    while (!reader.Done()) {
        // Slicing by reader positions keeps the bytes of a multi-byte character together;
        // reversing single bytes would break the UTF-8.
        const size_t start = reader.Position();
        reader.Next();
        chars.push_back(text.substr(start, reader.Position() - start));
    }
    std::string out;
    out.reserve(text.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(*it);
    return out;
}

// Empty parts are kept, so there is at least one part and ReverseText can read pieces[0]
// unchecked: "a>b>" gives "a", "b" and "".
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t found = text.find(at, start);
        parts.push_back(text.substr(start, found == std::string::npos ? std::string::npos : found - start));
        if (found == std::string::npos) break;
        start = found + 1;
    }
    return parts;
}

}  // namespace

std::string LocalizationUpdateText::ReverseText(const std::string& text) {
    std::string reversed = ReverseChars(text);
    // Reversal turns "{0} x" into "x }0{"; swapping the braces gives "x {0}", a readable
    // placeholder again.
    if (reversed.find('{') != std::string::npos && reversed.find('}') != std::string::npos) {
        for (char& c : reversed) {
            if (c == '{') c = '}';
            else if (c == '}') c = '{';
        }
    }
    if (reversed.find('<') == std::string::npos || reversed.find('>') == std::string::npos) return reversed;
    // Tags read backwards after the reversal: each "<gat" piece is turned back into "<tag>".
    const auto pieces = Split(reversed, '>');
    // For "ab<br>c" the reversed text is "c>rb<ba": "c" is copied as it is, then "rb<ba" splits
    // into "rb" and "ba" and adds "<br>ba", giving "c<br>ba".
    std::string out = pieces[0];
    for (size_t i = 1; i < pieces.size(); ++i) {
        const auto parts = Split(pieces[i], '<');
        if (parts.size() != 2) continue;
        out += "<" + ReverseChars(parts[0]) + ">" + parts[1];
    }
    return out;
}

std::string LocalizationUpdateText::BuildText(const std::vector<std::string>& keys) {
    auto* helper = LocalizationHelper::Instance();
    const auto& table = helper->GetLanguageTable();
    const bool reverse = helper->IsReversingWord();
    std::string buffer;
    for (const std::string& key : keys) {
        if (key.empty()) continue;
        auto it = table.find(key);
        if (it == table.end()) {
            buffer += key;
        } else if (!reverse) {
            buffer += it->second;
        } else {
            buffer += ReverseText(it->second);
        }
    }
    return buffer;
}

void LocalizationUpdateText::ResetFontMatUnderlaySetting(ui::Label& label, const std::string& font) {
    const std::string materialKey = font + std::to_string(fontMatID);
    auto& materials = LocalizationHelper::FontMaterials();
    auto apply = [&](const LabelMaterial& material) {
        label.SetFont(material.font);
        if (material.underlay)
            label.SetShadow({material.offsetX, material.offsetY}, material.color);
        fontMaterial = material;
    };
    // The first label to use a key decides the material; later ones take it over in place of their
    // own.
    if (auto it = materials.find(materialKey); it != materials.end()) {
        apply(it->second);
        return;
    }
    // A copy of the new font's material with the label's current underlay carried over, switched on.
    LabelMaterial material = fontMaterial;
    material.font = font;
    // Without this flag apply would skip SetShadow and the carried offsets and color would have no
    // effect.
    material.underlay = true;
    materials.emplace(materialKey, material);
    apply(material);
}

void LocalizationUpdateText::Apply() {
    applied_ = true;
    auto* label = GetGameObject().GetComponent<ui::Label>();
    const std::string buffer = BuildText(stringKey);
    auto* helper = LocalizationHelper::Instance();
    if (label) {
        const std::string defaultFont = helper->GetLanguageDefaultFontAsset(helper->GetCurrentLanguage());
        // With no default font the label keeps its font, even if languageFont has an entry for the
        // language.
        if (!defaultFont.empty()) {
            std::string font = defaultFont;
            auto own = std::find_if(languageFont.begin(), languageFont.end(), [&](const CustomizeFront& entry) {
                return entry.language == helper->GetCurrentLanguage();
            });
            if (own != languageFont.end()) font = own->font;
            if (IsRemainShadeSetting) ResetFontMatUnderlaySetting(*label, font);
            else label->SetFont(font);
        }
    }
    // An empty result leaves the label's text and defaultString as they were, though the font may
    // already have changed.
    if (!buffer.empty() && label) {
        defaultString = buffer;
        label->SetText(buffer);
    }
}

void LocalizationUpdateText::Start() {
    if (!applied_) Apply();
}

}  // namespace Vantor
