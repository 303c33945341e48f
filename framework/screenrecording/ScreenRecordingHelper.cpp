/*
 * Keeps the recording state between the game, the recorder adapter and the permission adapter.
 * Calls go down to the adapters, and answers come back as events, posted by the two receivers or
 * by the simulated recorder, which update the stored path, the availability flag and the last
 * error. The permission chain is a re-entrant check: every awaited grant runs
 * RequestScreenRecorderPermissions again from the top, and the opt-in is stored once nothing is
 * left to ask. Recording calls are guarded by the recorder's own state together with paused_,
 * which covers a recorder that reports not recording during a pause.
 */
#include "framework/screenrecording/ScreenRecordingHelper.h"

#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"

namespace Vantor {
namespace {

using Self = ScreenRecordingHelper;

// Builds the callback for a handler that takes event data, with T deduced from the method pointer.
// Initialize and the destructor both go through it, so the two sides name the same object and
// method.
template <class T>
EventCenter::EventCallbackWithData<T> With(Self* self, void (Self::*method)(T&)) {
    return EventCenter::EventCallbackWithData<T>(self, method);
}

}  // namespace

void ScreenRecordingHelper::Initialize() {
    auto* root = GlobalContext::Instance();
    engine::GameObject* anchor = root ? root->ReceiverAnchor() : nullptr;
    if (anchor) {
        recorderReceiver_ = &anchor->AddComponent<ScreenRecorderReceiver>();
        permissionReceiver_ = &anchor->AddComponent<PermissionReceiver>();
    } else {
        // Not fatal: the subscriptions below are still made, so events posted without a receiver,
        // such as the one from the simulated recorder's stop, still arrive.
        VtDebug::LogError(TAG, "No receiver object; native recorder answers cannot be received");
    }
    EventCenter::RegisterEvent<OnAudioRecordingPermissionGrantedEvent>(
        EventCenter::EventCallback(this, &Self::OnAudioRecordingPermissionGranted));
    EventCenter::RegisterEvent<OnStoragePermissionGrantedEvent>(
        EventCenter::EventCallback(this, &Self::OnStoragePermissionGranted));
    EventCenter::RegisterEvent<OnScreenStartRecordingPromptEnabledEvent>(
        With(this, &Self::OnScreenStartRecordingPromptEnabled));
    EventCenter::RegisterEvent<OnScreenRecordingVideoAvailableEvent>(With(this, &Self::OnScreenRecordingVideoAvailable));
    EventCenter::RegisterEvent<OnScreenRecordingVideoSavingEvent>(
        EventCenter::EventCallback(this, &Self::OnScreenRecordingVideoSaving));
    EventCenter::RegisterEvent<OnScreenRecordingVideoSavedEvent>(With(this, &Self::OnScreenRecordingVideoSaved));
    EventCenter::RegisterEvent<OnScreenRecordingErrorEvent>(With(this, &Self::OnScreenRecordingError));
    isRecordedFileAvailable_ = false;
}

// Every RegisterEvent in Initialize needs its counterpart here, because the callbacks hold this
// object's address and would otherwise outlive it. When adding an event, change both places.
ScreenRecordingHelper::~ScreenRecordingHelper() {
    // The receivers belong to the anchor object and may already have gone with it, so each
    // reference is checked before it is destroyed.
    if (auto* r = recorderReceiver_.Get()) engine::GameObject::Destroy(*r);
    if (auto* p = permissionReceiver_.Get()) engine::GameObject::Destroy(*p);
    EventCenter::UnregisterEvent<OnAudioRecordingPermissionGrantedEvent>(
        EventCenter::EventCallback(this, &Self::OnAudioRecordingPermissionGranted));
    EventCenter::UnregisterEvent<OnStoragePermissionGrantedEvent>(
        EventCenter::EventCallback(this, &Self::OnStoragePermissionGranted));
    EventCenter::UnregisterEvent<OnScreenStartRecordingPromptEnabledEvent>(
        With(this, &Self::OnScreenStartRecordingPromptEnabled));
    EventCenter::UnregisterEvent<OnScreenRecordingVideoAvailableEvent>(
        With(this, &Self::OnScreenRecordingVideoAvailable));
    EventCenter::UnregisterEvent<OnScreenRecordingVideoSavingEvent>(
        EventCenter::EventCallback(this, &Self::OnScreenRecordingVideoSaving));
    EventCenter::UnregisterEvent<OnScreenRecordingVideoSavedEvent>(With(this, &Self::OnScreenRecordingVideoSaved));
    EventCenter::UnregisterEvent<OnScreenRecordingErrorEvent>(With(this, &Self::OnScreenRecordingError));
}

// Replaces both adapters and touches nothing else: the opt-in, the pause flag and the recorded
// path stay as they were. A null adapter is accepted, and the methods using it then do nothing or
// answer false.
void ScreenRecordingHelper::Init(std::shared_ptr<ScreenRecordingPlugin> recorder,
                                 std::shared_ptr<PermissionPlugin> permissions) {
    screenRecorder = std::move(recorder);
    permissionPlugin = std::move(permissions);
}

// A missing key reads as 0, so a player who never chose counts as opted out; any stored value
// other than 1 does too.
bool ScreenRecordingHelper::OptedInRecording() const { return engine::Prefs::GetInt(OPTED_IN_RECORDING_KEY, 0) == 1; }
void ScreenRecordingHelper::SetOptedInRecording(bool value) {
    engine::Prefs::SetInt(OPTED_IN_RECORDING_KEY, value ? 1 : 0);
}

void ScreenRecordingHelper::ToggleRecording() {
    if (OptedInRecording()) {
        SetOptedInRecording(false);
    } else if (permissionPlugin && permissionPlugin->IsStoragePermissionAllowed()) {
        SetOptedInRecording(true);
    } else {
        RequestScreenRecorderPermissions();
    }
}

// Asks for at most one permission per call and returns; the grant event calls it again. With both
// missing, the first call requests audio, the audio grant leads to a second call that finds audio
// allowed and requests storage, and the storage grant leads to a third call that opts in. With
// both already allowed, one call opts in at once.
void ScreenRecordingHelper::RequestScreenRecorderPermissions() {
    // Clearing both flags first means that at most one is set afterwards, the one for the request
    // now pending.
    audioRecordingPermissionRequested_ = false;
    storagePermissionRequested_ = false;
    if (!permissionPlugin) return;
    if (!permissionPlugin->IsAudioRecordingPermissionAllowed()) {
        // Set before the request is made, so that a grant arriving during the call would already
        // be recognised as awaited.
        audioRecordingPermissionRequested_ = true;
        permissionPlugin->MakeAudioRecordingPermissionRequest();
        return;
    }
    if (!permissionPlugin->IsStoragePermissionAllowed()) {
        storagePermissionRequested_ = true;
        permissionPlugin->MakeStoragePermissionRequest();
        return;
    }
    SetOptedInRecording(true);
}

// A grant this helper did not ask for must not opt the player in, so it is ignored unless the flag
// is set.
void ScreenRecordingHelper::OnAudioRecordingPermissionGranted() {
    if (audioRecordingPermissionRequested_) RequestScreenRecorderPermissions();
}

void ScreenRecordingHelper::OnStoragePermissionGranted() {
    if (storagePermissionRequested_) RequestScreenRecorderPermissions();
}

void ScreenRecordingHelper::OnScreenStartRecordingPromptEnabled(OnScreenStartRecordingPromptEnabledEvent&) {}

// Raises the flag that ShareHelper::ShowShareVideo checks before it shares; DeleteRecording lowers
// it again.
void ScreenRecordingHelper::OnScreenRecordingVideoAvailable(OnScreenRecordingVideoAvailableEvent& e) {
    isRecordedFileAvailable_ = true;
    recordedVideoFilePath_ = e.videoFilePath;
}

void ScreenRecordingHelper::OnScreenRecordingVideoSaving() {}

void ScreenRecordingHelper::OnScreenRecordingVideoSaved(OnScreenRecordingVideoSavedEvent&) {
    recordedVideoFilePath_.clear();
}

void ScreenRecordingHelper::OnScreenRecordingError(OnScreenRecordingErrorEvent& e) { currentError_ = e.error; }

// A second start during a running recording is ignored. Starting anew also drops an older pause,
// so a later TryToResumeRecording cannot act on it.
void ScreenRecordingHelper::StartRecording() {
    if (!screenRecorder || screenRecorder->IsRecording()) return;
    paused_ = false;
    screenRecorder->StartRecording();
}

void ScreenRecordingHelper::StopRecording() {
    // paused_ lets a paused session be stopped. With the simulated recorder, a pause sets
    // isRecording to false, so IsRecording() alone would refuse the stop and no video would be
    // announced.
    if (!screenRecorder || !(screenRecorder->IsRecording() || paused_)) return;
    paused_ = false;
    screenRecorder->StopRecording();
}

// Needs a running recording. With the simulated recorder a second pause in a row is ignored, since
// the first one already made IsRecording() false.
void ScreenRecordingHelper::TryToPauseRecording() {
    if (!screenRecorder || !screenRecorder->IsRecording()) return;
    paused_ = true;
    screenRecorder->PauseRecording();
}

void ScreenRecordingHelper::TryToResumeRecording() {
    // Resumes only a pause made here, whether or not the recorder counts a paused session as recording.
    if (!screenRecorder || !paused_) return;
    paused_ = false;
    screenRecorder->ResumeRecording();
}

void ScreenRecordingHelper::SaveRecording(const std::string& filename) {
    if (screenRecorder) screenRecorder->SaveRecording(filename);
}

void ScreenRecordingHelper::DeleteRecording() {
    if (!screenRecorder) return;
    screenRecorder->DeleteRecording();
    isRecordedFileAvailable_ = false;
}

// Passes on the recorder's own answer, so during a pause it can be false although the session is
// still open; paused_ is not consulted.
bool ScreenRecordingHelper::IsRecording() { return screenRecorder && screenRecorder->IsRecording(); }

bool ScreenRecordingHelper::IsDeviceCapableOfScreenRecording() {
    return screenRecorder && screenRecorder->IsDeviceCapableOfScreenRecording();
}

}  // namespace Vantor
