#pragma once
// The screenshot share popup (scene "ShareFacebookPopUp"): the picture handed in as encoded image bytes,
// a comment field, a post and a cancel button. Posting announces CompletedPostStatusShareFacebook with
// the comment text on the bus and logs the click; cancelling announces CancelPostStatusShareFacebook.
// Both close the popup.
//
//   ShareFacebookPopUp::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::ShareFacebookPopUp, std::vector<uint8_t>(pngBytes));
//
// Data of another type, or bytes that are not a picture, are logged and leave the picture empty.
#include <cstdint>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/SceneController.h"

class ShareFacebookPopUp : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "ShareFacebookPopUp";
    static constexpr const char* CLICK_POST = "Post screenshot";

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<ui::InputField> inputComment;
    engine::Ref<ui::Image> uiScreenShot;

    void OnData(const ui::SceneData& data) override;
    void SendUserMessageButtonClick();
    void SendCancel();

    bool HasScreenShot() const { return hasShot_; }

private:
    bool hasShot_ = false;
};
