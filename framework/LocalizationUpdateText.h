#pragma once
// Fills the ui::Label on its object from the framework's text tables once, when it starts: the texts of
// `stringKey` joined in order (an empty key skipped, a missing key shown as itself), reversed for Arabic
// with placeholders and tags kept readable. The label's font becomes the current language's font (an
// entry of `languageFont` for that language first, else LocalizationHelper's default font); with
// IsRemainShadeSetting the label keeps its shadow through a shared LabelMaterial keyed by font name and
// `fontMatID`. Later language changes do not update the label.
//
//   auto& text = label.GetGameObject().AddComponent<Vantor::LocalizationUpdateText>();
//   text.stringKey = {"saveLanguage"};
#include <string>
#include <vector>

#include "framework/LocalizationHelper.h"
#include "platform/engine/Component.h"

namespace ui {
class Label;
}

namespace Vantor {

struct CustomizeFront {
    std::string language;
    std::string font;
};

class LocalizationUpdateText : public engine::Component {
public:
    bool IsRemainShadeSetting = false;
    std::vector<std::string> stringKey;
    std::vector<CustomizeFront> languageFont;
    int fontMatID = 0;
    std::string defaultString;
    // The label's current material (its underlay: the shadow it keeps across a font change).
    LabelMaterial fontMaterial;

    const std::string& GetDefaultString() const { return defaultString; }

    // The joined, possibly reversed text of the keys in the current language.
    static std::string BuildText(const std::vector<std::string>& keys);
    // Arabic order for one text: characters reversed, braces swapped back, tags kept readable.
    static std::string ReverseText(const std::string& text);
    void ResetFontMatUnderlaySetting(ui::Label& label, const std::string& font);
    // Builds and applies the text and font (what Start does).
    void Apply();

protected:
    void Start() override;

private:
    bool applied_ = false;
};

}  // namespace Vantor
