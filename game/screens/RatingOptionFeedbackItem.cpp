/*
 * Keeps an option's check state in its toggle alone and forwards the toggle's changes to whoever
 * listens. Every enabling unchecks the option.
 */
#include "game/screens/RatingOptionFeedbackItem.h"

#include "platform/ui/Localization.h"

void RatingOptionFeedbackItem::OnEnable() { UnCheckToggle(); }

void RatingOptionFeedbackItem::UnCheckToggle() {
    if (auto* t = toggle.Get()) t->SetIsOn(false);
}

void RatingOptionFeedbackItem::OnToggleValueChanged() { OnCheckedValueChanged.Invoke(); }

// Any edit checks the option, and emptying the input does not uncheck it.
void RatingOptionFeedbackItem::OnChangeInputText() {
    if (auto* t = toggle.Get(); t && !t->IsOn()) t->SetIsOn(true);
}

bool RatingOptionFeedbackItem::IsChecked() const {
    const auto* t = toggle.Get();
    return t && t->IsOn();
}

std::string RatingOptionFeedbackItem::GetComment() const {
    // An input that is left empty gives an empty comment, not the label's text.
    if (const auto* input = inputText.Get()) return input->Text();
    if (const auto* label = lbOption.Get()) return label->Text();
    return {};
}

void RatingOptionFeedbackItem::SetTextOption(const std::string& key) {
    if (auto* label = lbOption.Get()) label->SetText(ui::Localization::Get(key));
}
