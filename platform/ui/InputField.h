#pragma once
// A one-line text input. It sits on an object with a widget (its background, the raycast target) and
// shows its text in a text label and, while the text is empty, a placeholder label (both usually its
// children; found by the names "Text" and "Placeholder" when not set).
//
// A press on it selects it (EventSystem) and it takes the text typed (engine::Input's text of the frame,
// SDL text input on the desktop), Backspace removing the last character and Return submitting. A press
// anywhere else, or its object going inactive, ends the edit. The character limit counts characters
// (UTF-8 code points); 0 means none. Control characters are dropped.
//
// Events: onValueChanged after every change of the text (typing or SetText), onSubmit on Return (the
// edit then ends), onEndEdit whenever an edit ends. While it is being edited a caret "|" blinks at the end
// of the shown text.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/PointerListener.h"

namespace ui {

class Label;

class InputField : public engine::Component, public PointerListener {
public:
    Delegate<const std::string&> onValueChanged;
    Delegate<const std::string&> onSubmit;
    Delegate<const std::string&> onEndEdit;

    const std::string& Text() const { return text_; }
    // Sets the text (cut to the character limit); raises onValueChanged when it changed.
    void SetText(std::string text);

    size_t CharacterLimit() const { return limit_; }
    void SetCharacterLimit(size_t limit);

    Label* TextLabel() const;
    void SetTextLabel(Label* label);
    Label* Placeholder() const;
    void SetPlaceholder(Label* label);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    bool IsFocused() const;
    void Focus();
    void Unfocus();

    bool WantsPress() const override { return true; }
    bool WantsSelect() const override { return interactable_; }
    void OnSelect() override;
    void OnDeselect() override;

    // Number of characters (code points) of a UTF-8 text.
    static size_t CharacterCount(const std::string& utf8);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    bool Append(const std::string& utf8);

    std::string text_;
    size_t limit_ = 0;
    bool interactable_ = true;
    bool focused_ = false;
    double blinkStart_ = 0;
    engine::Ref<Label> textLabel_, placeholder_;
};

}  // namespace ui
