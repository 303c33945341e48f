/*
 * Plays the alert plug-in on the desktop. CallStatic reads the four texts from the data object,
 * records the alert, then either starts a detached thread that shows an SDL box or answers
 * headless before returning. Both paths end in one call to the listener, unless the headless
 * answer is None. The recorded alerts and the chosen answer share one mutex, and a world reset
 * restores both to their start-up state.
 */
#include "platform/android/desktop/AlertViewStandIn.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <thread>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Window.h"

namespace android {
namespace {

struct StandInState {
    std::mutex mutex;
    AlertViewStandIn::HeadlessAnswer answer = AlertViewStandIn::HeadlessAnswer::Dismiss;
    std::vector<AlertViewStandIn::Alert> shown;
};

// Never deleted, so a message box thread still running at exit does not find a destroyed mutex.
StandInState& State() {
    static StandInState* state = [] {
        auto* s = new StandInState();
        engine::RegisterReset([] {
            std::lock_guard lock(State().mutex);
            State().answer = AlertViewStandIn::HeadlessAnswer::Dismiss;
            State().shown.clear();
        });
        return s;
    }();
    return *state;
}

std::string TextField(const JavaObject& data, const char* name) {
    // A field that is null or not a String reads as empty text; for the cancel text this means no
    // cancel button.
    return data.Get(name).AsText();
}

// Calls the listener: OnAccept or OnCancel.
void Answer(const JavaObject& listener, bool accept) {
    listener.Call(accept ? AlertViewStandIn::ON_ACCEPT : AlertViewStandIn::ON_CANCEL);
}

void AnswerHeadless(const JavaObject& listener, const AlertViewStandIn::Alert& alert) {
    // The getter releases the state's lock before the listener is called, so the listener may
    // itself use SetHeadlessAnswer or ShownAlerts.
    switch (AlertViewStandIn::GetHeadlessAnswer()) {
        case AlertViewStandIn::HeadlessAnswer::Accept:
            Answer(listener, true);
            break;
        case AlertViewStandIn::HeadlessAnswer::Cancel:
            Answer(listener, false);
            break;
        case AlertViewStandIn::HeadlessAnswer::Dismiss:
            // Accepts only when there is no cancel button: a cancel text of "No" leads to
            // OnCancel, an empty one to OnAccept.
            Answer(listener, alert.cancelButtonText.empty());
            break;
        case AlertViewStandIn::HeadlessAnswer::None:
            break;
    }
}

// Runs on its own thread: SDL_ShowMessageBox blocks until the user answers.
void ShowMessageBox(AlertViewStandIn::Alert alert, JavaObject listener) {
    // Both parameters are taken by value: the button and box structures below point into alert's
    // strings, and the listener must stay alive until the user answers, long after the caller has
    // returned.
    constexpr int ACCEPT_ID = 1;
    constexpr int CANCEL_ID = 0;
    bool hasCancel = !alert.cancelButtonText.empty();
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    // Cancel, when present, goes in first, so count ends as 2 with it and 1 without; SDL reads
    // only that many entries.
    if (hasCancel)
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL_ID,
                            alert.cancelButtonText.c_str()};
    // A lone accept button takes the Escape key as well as Return, so the box can be dismissed
    // from the keyboard either way.
    buttons[count++] = {static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                            (hasCancel ? 0 : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)),
                        ACCEPT_ID, alert.acceptButtonText.c_str()};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;  // a parent window may only be used from the thread that made it
    box.title = alert.title.c_str();
    box.message = alert.message.c_str();
    box.numbuttons = count;
    box.buttons = buttons;
    // Starts as no button; neither id is negative, so -1 cannot be mistaken for one.
    int pressed = -1;
    // On failure the fallback answer is given from this worker thread, not from the one that asked
    // for the alert.
    if (SDL_ShowMessageBox(&box, &pressed) < 0) {
        engine::Log::Warning(std::string("Alert view: no message box (") + SDL_GetError() +
                             "); answering headless");
        AnswerHeadless(listener, alert);
        return;
    }
    // -1: closed without a button, which is the escape button.
    bool accept = pressed == ACCEPT_ID || (pressed < 0 && !hasCancel);
    Answer(listener, accept);
}

}  // namespace

void AlertViewStandIn::SetHeadlessAnswer(HeadlessAnswer answer) {
    std::lock_guard lock(State().mutex);
    State().answer = answer;
}

AlertViewStandIn::HeadlessAnswer AlertViewStandIn::GetHeadlessAnswer() {
    std::lock_guard lock(State().mutex);
    return State().answer;
}

std::vector<AlertViewStandIn::Alert> AlertViewStandIn::ShownAlerts() {
    std::lock_guard lock(State().mutex);
    return State().shown;
}

bool AlertViewStandIn::CanShowMessageBox() {
    // Needs SDL's video subsystem and an open engine window with a native handle, so a run without
    // a window never blocks on a dialog.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !engine::Window::IsOpen() || !engine::Window::NativeWindow())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name(driver);
    // These two SDL drivers display nothing, so nobody could press a button.
    return name != "dummy" && name != "offscreen";
}

AlertViewStandIn::AlertViewStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> AlertViewStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    // Other names or argument counts go to the base tables, which answer nullopt when nothing
    // matches.
    if (method != SHOW_METHOD || args.size() != 2) return StandInClass::CallStatic(method, args);
    JavaObject data = args[0].AsObject();
    JavaObject listener = args[1].AsObject();
    // Checked before anything is recorded, so a refused call leaves no trace in ShownAlerts.
    if (!data || !listener) throw std::invalid_argument("showAlertView needs its data and a listener");

    Alert alert;
    alert.title = TextField(data, "title");
    alert.message = TextField(data, "message");
    alert.acceptButtonText = TextField(data, "acceptButtonText");
    alert.cancelButtonText = TextField(data, "cancelButtonText");
    alert.messageBox = CanShowMessageBox();
    {
        std::lock_guard lock(State().mutex);
        // Recorded before the listener can run, so a listener that reads ShownAlerts finds its own
        // alert there.
        State().shown.push_back(alert);
    }
    if (alert.messageBox) {
        // std::thread copies alert and listener, so the new thread shares nothing with this stack
        // frame. Detaching lets the call return None while the box is still open.
        std::thread(ShowMessageBox, alert, listener).detach();
        return JavaValue{};
    }
    engine::Log::Info("Alert view: \"" + alert.title + "\" \"" + alert.message + "\" [" +
                      alert.acceptButtonText + "]" +
                      (alert.cancelButtonText.empty() ? "" : " [" + alert.cancelButtonText + "]"));
    AnswerHeadless(listener, alert);
    return JavaValue{};
}

AlertViewDataStandIn::AlertViewDataStandIn() : StandInClass(AlertViewStandIn::DATA_CLASS_NAME) {}

std::shared_ptr<JavaInstance> AlertViewDataStandIn::New(const JavaArgs& args) {
    // The data class has only a constructor without arguments; null reports that no other one
    // matches.
    if (!args.empty()) return nullptr;
    auto data = std::make_shared<JavaInstance>(AlertViewStandIn::DATA_CLASS_NAME);
    data->AddField("title").AddField("message").AddField("acceptButtonText").AddField("cancelButtonText");
    return data;
}

void RegisterAlertViewStandIn() {
    // Factories rather than finished objects are registered, so each world gets new instances.
    JavaRegistry::RegisterDefault(AlertViewStandIn::CLASS_NAME,
                                  [] { return std::make_shared<AlertViewStandIn>(); });
    JavaRegistry::RegisterDefault(AlertViewStandIn::DATA_CLASS_NAME,
                                  [] { return std::make_shared<AlertViewDataStandIn>(); });
}

}  // namespace android
