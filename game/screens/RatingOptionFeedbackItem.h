#pragma once
// One feedback option of the rating popup: a check toggle with its label and, for a free comment, an
// optional text input. Typing into the input checks the option.
//
//   item.OnCheckedValueChanged.Add([] { ... });   // raised on every change of the toggle
//   item.GetComment();                            // the input's text when there is an input, else the label
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

class RatingOptionFeedbackItem : public engine::Component {
public:
    engine::Ref<ui::Toggle> toggle;
    engine::Ref<ui::Label> lbOption;
    engine::Ref<ui::InputField> inputText;
    ui::Delegate<> OnCheckedValueChanged;

    void UnCheckToggle();
    // Bound to the toggle's change.
    void OnToggleValueChanged();
    // Bound to the input's change.
    void OnChangeInputText();
    bool IsChecked() const;
    std::string GetComment() const;
    // The label shows the localized text of the key.
    void SetTextOption(const std::string& key);

protected:
    void OnEnable() override;
};
