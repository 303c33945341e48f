/*
 * Edits a UTF-8 string from the frame's keyboard input and mirrors it into two labels. EventSystem
 * owns the selection: Focus and Unfocus only ask it for a change, and focused_ flips in OnSelect
 * and OnDeselect. Update applies Backspace, then typed text, then Return, and Refresh rebuilds
 * what the labels show. Cuts fall between code points, so a multi-byte character is not split.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"

namespace ui {
namespace {

bool IsContinuation(unsigned char c) {
    // Continuation bytes look like 10xxxxxx, so the top two bits tell them from lead bytes and
    // ASCII.
    return (c & 0xC0) == 0x80;
}

// Byte length of the first n code points.
size_t PrefixBytes(const std::string& s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size()) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            // Stops on the lead byte of code point n, past the bytes of the one before: for "aé"
            // (3 bytes) n = 1 gives 1, and n = 2 runs out and gives 3.
            if (count == n) return i;
            ++count;
        }
        ++i;
    }
    return s.size();
}

}  // namespace

size_t InputField::CharacterCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

void InputField::Awake() {
    for (engine::GameObject* child : GetGameObject().Children()) {
        if (!textLabel_ && child->Name() == "Text")
            textLabel_ = engine::Ref<Label>(child->GetComponent<Label>());
        if (!placeholder_ && child->Name() == "Placeholder")
            placeholder_ = engine::Ref<Label>(child->GetComponent<Label>());
    }
    Refresh();
}

void InputField::SetText(std::string text) {
    if (limit_ > 0) text.resize(PrefixBytes(text, limit_));
    if (text == text_) return;
    text_ = std::move(text);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(size_t limit) {
    limit_ = limit;
    // SetText cuts its own copy, which then differs from text_, so labels and listeners follow:
    // with a limit of 3, "abcde" becomes "abc".
    if (limit_ > 0 && CharacterCount(text_) > limit_) SetText(text_);
}

Label* InputField::TextLabel() const {
    return textLabel_.Get();
}
void InputField::SetTextLabel(Label* label) {
    textLabel_ = engine::Ref<Label>(label);
    Refresh();
}
Label* InputField::Placeholder() const {
    return placeholder_.Get();
}
void InputField::SetPlaceholder(Label* label) {
    placeholder_ = engine::Ref<Label>(label);
    Refresh();
}

void InputField::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) Unfocus();
}

bool InputField::IsFocused() const {
    return focused_;
}

void InputField::Focus() {
    if (interactable_ && IsActiveAndEnabled()) EventSystem::Get().SetSelected(this);
}

void InputField::Unfocus() {
    if (EventSystem::Get().Selected() == this) EventSystem::Get().SetSelected(nullptr);
}

void InputField::OnSelect() {
    focused_ = true;
    blinkStart_ = engine::Time::UnscaledTime();
    Refresh();
}

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the event, so onEndEdit handlers find the edit already over.
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
    Refresh();
}

void InputField::OnDisable() {
    Unfocus();
}

bool InputField::Append(const std::string& utf8) {
    std::string add;
    size_t count = CharacterCount(text_);
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // One step takes a lead byte with its continuation bytes; a group that starts on a stray
        // continuation byte is dropped.
        size_t len = 1;
        while (i + len < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
        const bool control = c < 0x20 || c == 0x7F;
        if (!control && !IsContinuation(c)) {
            if (limit_ > 0 && count >= limit_) break;
            add.append(utf8, i, len);
            ++count;
        }
        i += len;
    }
    if (add.empty()) return false;
    text_ += add;
    return true;
}

void InputField::Update() {
    if (!focused_) return;
    bool changed = false;
    if (engine::Input::GetKeyDown(engine::Key::Backspace) && !text_.empty()) {
        // Walks back to the last lead byte: "aé" goes from 3 bytes to 1.
        size_t end = text_.size() - 1;
        while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
        text_.resize(end);
        changed = true;
    }
    if (const std::string& typed = engine::Input::InputString(); !typed.empty()) changed |= Append(typed);
    if (changed) {
        blinkStart_ = engine::Time::UnscaledTime();
        Refresh();
        onValueChanged.Invoke(text_);
    } else {
        Refresh();  // the caret blinks
    }
    // An onValueChanged handler may have ended the edit just above, hence the second look at
    // focused_.
    if (engine::Input::GetKeyDown(engine::Key::Return) && focused_) {
        // A copy, since a handler may call SetText while it still holds the reference.
        const std::string text = text_;
        onSubmit.Invoke(text);
        Unfocus();
    }
}

void InputField::Refresh() {
    bool caret = false;
    // On for the first half of each second since blinkStart_: shown at 1.3 s, hidden at 1.7 s. An
    // edit restarts the count, so the caret shows right after typing.
    if (focused_) caret = std::fmod(engine::Time::UnscaledTime() - blinkStart_, 1.0) < 0.5;
    if (auto* label = textLabel_.Get()) label->SetText(caret ? text_ + "|" : text_);
    if (auto* p = placeholder_.Get()) p->GetGameObject().SetActive(text_.empty());
}

}  // namespace ui
