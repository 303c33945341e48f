#pragma once
// The record both message boxes are opened with (MessageBoxController, MessageInviteFriends): the text,
// up to two labelled buttons with their actions, and the style the second box chooses its buttons by.
//
//   MessageBoxDataModel box("Quit?", "No", [] {}, "Yes", [] { Quit(); });   // style YES_NO
//   MessageBoxDataModel ok("Saved.", [] {});                                 // style OK
//   SceneManager::Instance()->OpenPopup(Scenes::MessageBoxPopup, box);
//
// p1, p2 and action travel with the record; nothing reads them.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

enum class PopUpStyle : std::int32_t { NONE = 0, YES_NO = 1, OK = 2 };

namespace Nuvo::Keyrun {

class MessageBoxDataModel {
public:
    std::string message;
    // Empty label: no yes button.
    std::string messageYes;
    std::function<void()> OnYesButtonClicked;
    // Empty label: no no button.
    std::string messageNo;
    std::function<void()> OnNoButtonClicked;
    std::string p1, p2;
    std::function<void()> action;
    PopUpStyle style = PopUpStyle::OK;

    MessageBoxDataModel() = default;
    MessageBoxDataModel(std::string text, std::string yesLabel, std::function<void()> onYes,
                        std::string noLabel, std::function<void()> onNo)
        : message(std::move(text)),
          messageYes(std::move(yesLabel)),
          OnYesButtonClicked(std::move(onYes)),
          messageNo(std::move(noLabel)),
          OnNoButtonClicked(std::move(onNo)),
          style(PopUpStyle::YES_NO) {}
    MessageBoxDataModel(std::string text, std::function<void()> onYes)
        : message(std::move(text)), OnYesButtonClicked(std::move(onYes)) {}
};

}  // namespace Nuvo::Keyrun
