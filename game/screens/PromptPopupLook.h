#pragma once
// The look shared by the framework prompts that the game draws itself (app update, rate-me, thank-you):
// a dimmed backdrop over the whole canvas that takes every touch, a white card with a round badge, a title,
// a wrapped message, the accept button and, when it has a text, the cancel button, and a close mark when
// asked for. The buttons run the popup's OnClickAccept, OnClickCancel and OnClickClose.
#include <string>

#include "framework/BasePopup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Nuvo::Keyrun {

struct PromptTexts {
    std::string title;
    std::string message;
    std::string accept;
    std::string cancel;  // empty: one button
    std::string mark;    // the badge's glyph
    engine::Color badge = engine::Color::White();
    engine::Color badgeRing = engine::Color::White();
    bool closeButton = true;
};

// Builds the prompt on the popup's object (a Builder of BasePopup::MakeTemplate).
void BuildPromptPopup(engine::GameObject& object, Vantor::BasePopup& popup, const PromptTexts& texts);

// The scene object popups of the prompts go under: the object named "Canvas" (the navigator's canvas), or
// none with an error line when there is no such object.
engine::GameObject* PromptPopupParent(const char* popupName);

}  // namespace Nuvo::Keyrun
