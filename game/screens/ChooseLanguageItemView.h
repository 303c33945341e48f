#pragma once
// One row of the language popup: the language's name (as it heads its column of the ui::Localization
// table), a selected mark and a not-selected mark, and the button that picks it.
//
// ChooseLanguageClick selects the language in ui::Localization (which stores it in the preference
// "Language") and announces LanguageChanged on the message bus with the language then in effect, read
// back from the table; the popup applies it at the bus's next drain and stays open.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class ChooseLanguageItemView : public engine::Component {
public:
    engine::Ref<ui::Label> lbLanguage;
    engine::Ref<ui::Widget> selected;
    engine::Ref<engine::GameObject> chooseLanuage;
    engine::Ref<ui::Button> btnChoose;
    std::string language;

    // Shows the name and marks the row when it is the given language (case ignored).
    void InitUI(const std::string& currLanguage);
    void LanguageSelected(bool isSelected);
    void ChooseLanguageClick();

    bool IsSelected() const { return isSelected_; }

private:
    bool isSelected_ = false;
};

}  // namespace Nuvo::Keyrun
