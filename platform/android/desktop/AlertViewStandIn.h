#pragma once
// The maker's alert plug-in on the desktop: com.vantor.quillframe.alertview.AlertViewPlugin with
// showAlertView(data, listener), and its data class AlertViewPluginData (fields "title", "message",
// "acceptButtonText", "cancelButtonText"; an empty cancel text shows no cancel button).
//
// With a real SDL video window up it shows an SDL message box on a worker thread of its own and answers
// the listener from there ("OnAccept" or "OnCancel"; closing the box counts as its escape button: cancel
// when there is one, else accept). Without one (headless, the dummy or offscreen video driver, or a box
// SDL cannot show) it logs the alert and answers at once, on the calling thread, as SetHeadlessAnswer
// says. Every dialog gets at most one answer.
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class AlertViewStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.alertview.AlertViewPlugin";
    static constexpr const char* DATA_CLASS_NAME = "com.vantor.quillframe.alertview.AlertViewPluginData";
    static constexpr const char* SHOW_METHOD = "showAlertView";
    static constexpr const char* ON_ACCEPT = "OnAccept";
    static constexpr const char* ON_CANCEL = "OnCancel";

    // What a headless dialog answers. Dismiss (the default) presses the escape button: cancel when the
    // dialog has one, else accept. None leaves the dialog unanswered.
    enum class HeadlessAnswer { Dismiss, Accept, Cancel, None };
    static void SetHeadlessAnswer(HeadlessAnswer answer);
    static HeadlessAnswer GetHeadlessAnswer();

    struct Alert {
        std::string title;
        std::string message;
        std::string acceptButtonText;
        std::string cancelButtonText;
        bool messageBox = false;  // shown in an SDL message box (else headless)
    };
    // The dialogs shown in this world, oldest first.
    static std::vector<Alert> ShownAlerts();

    // True when a dialog would be an SDL message box.
    static bool CanShowMessageBox();

    AlertViewStandIn();

    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;
};

// AlertViewPluginData: the four text fields, null until set.
class AlertViewDataStandIn : public StandInClass {
public:
    AlertViewDataStandIn();
    std::shared_ptr<JavaInstance> New(const JavaArgs& args) override;
};

// Registers both classes as desktop defaults.
void RegisterAlertViewStandIn();

}  // namespace android
