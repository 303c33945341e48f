/*
 * Shows whether a language row is the current one and turns a tap into a language switch. The tap
 * doesn't move the mark itself: that happens when a listener of LanguageChanged calls InitUI on
 * the rows.
 */
#include "game/screens/ChooseLanguageItemView.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "game/foundation/MessageBus.h"
#include "platform/ui/Localization.h"

namespace Nuvo::Keyrun {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // bytes are taken as unsigned since std::tolower is undefined for negative values other than
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

void ChooseLanguageItemView::InitUI(const std::string& currLanguage) {
    if (auto* label = lbLanguage.Get()) label->SetText(language);
    LanguageSelected(SameIgnoringCase(currLanguage, language));
}

void ChooseLanguageItemView::LanguageSelected(bool isSelected) {
    isSelected_ = isSelected;
    if (auto* mark = selected.Get()) mark->GetGameObject().SetActive(isSelected);
    if (auto* mark = chooseLanuage.Get()) mark->SetActive(!isSelected);
}

void ChooseLanguageItemView::ChooseLanguageClick() {
    using namespace Nuvo::Utils::MessageBus;
    ui::Localization::SetLanguage(language);
    MessageBus::Annouce(
        std::make_shared<Message>(MessageBusType::LanguageChanged, std::string(ui::Localization::CurrentLanguage())));
}

}  // namespace Nuvo::Keyrun
