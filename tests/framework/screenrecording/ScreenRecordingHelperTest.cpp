/*
 * Drives the screen recording helper and its Android adapters without a device. The helper tests
 * give it a permission fake and the simulated recorder, then play the native side by sending
 * receiver messages that arrive a frame later and change its state or raise events. The adapter
 * tests register Java classes that record each call, and compare the list of native method names
 * with the calls made. Both groups also run with nothing behind them, the helper without adapters
 * and the adapters without native classes.
 */
#include "framework/screenrecording/ScreenRecordingHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/GlobalContext.h"
#include "framework/PluginNames.h"
#include "framework/screenrecording/AndroidPermissionPlugin.h"
#include "framework/screenrecording/AndroidScreenRecordingPlugin.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/ReceiverMessage.h"
#include "platform/android/StandInClass.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "tests/support/WorldFixture.h"

using Vantor::ScreenRecordingHelper;

namespace {

// Permissions a test decides; requests are recorded, grants come as receiver messages.
class FakePermissions : public Vantor::PermissionPlugin {
public:
    bool IsStoragePermissionAllowed() override { return storage; }
    bool IsAudioRecordingPermissionAllowed() override { return audio; }
    void MakeStoragePermissionRequest() override { requests.push_back("storage"); }
    void MakeAudioRecordingPermissionRequest() override { requests.push_back("audio"); }
    // Asking for a permission does not change these flags. A test that grants one sets the flag
    // first and then sends the message, because the helper checks the flag again when the message
    // arrives.
    bool storage = false;
    bool audio = false;
    std::vector<std::string> requests;
};

// Runs the shared helper against the fakes. Tests reach its private progress through its getters,
// the recorded requests and the stored preference.
class ScreenRecordingHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        // Lets the new context component run its start-up frames before the helper is fetched and
        // given its adapters.
        RunFrames(2);
        permissions_ = std::make_shared<FakePermissions>();
        // The base plugin is itself the simulated recorder, so no native class is needed for these
        // tests.
        recorder_ = std::make_shared<Vantor::ScreenRecordingPlugin>();
        Helper()->Init(recorder_, permissions_);
    }
    static ScreenRecordingHelper* Helper() { return ScreenRecordingHelper::Instance(); }
    // A native answer, delivered at the next frame.
    void Native(const std::string& method, const std::string& text = "") {
        android::SendReceiverMessage(Vantor::GlobalContext::RECEIVER_NAME, method, text);
        RunFrames(1);
    }
    std::shared_ptr<FakePermissions> permissions_;
    std::shared_ptr<Vantor::ScreenRecordingPlugin> recorder_;
};

TEST_F(ScreenRecordingHelperTest, ToggleAsksForAudioThenStorageThenOptsIn) {
    auto* h = Helper();
    h->ToggleRecording();
    // Neither permission is held, so the chain begins with audio. Storage is not asked for until
    // audio has been granted.
    EXPECT_EQ(permissions_->requests, std::vector<std::string>{"audio"});
    EXPECT_TRUE(h->AudioRecordingPermissionRequested());
    EXPECT_FALSE(h->OptedInRecording());

    Native("OnStoragePermissionGranted");  // not what the chain waits for
    EXPECT_EQ(permissions_->requests, std::vector<std::string>{"audio"});

    // Set before the message, since a grant that arrives while the flag is still false only leads
    // to another audio request.
    permissions_->audio = true;
    Native("OnAudioRecordingPermissionGranted");
    EXPECT_EQ(permissions_->requests, (std::vector<std::string>{"audio", "storage"}));
    EXPECT_TRUE(h->StoragePermissionRequested());
    EXPECT_FALSE(h->AudioRecordingPermissionRequested());

    permissions_->storage = true;
    Native("OnStoragePermissionGranted");
    EXPECT_TRUE(h->OptedInRecording());
    // The default -1 separates a stored 1 from a preference that was never written.
    EXPECT_EQ(engine::Prefs::GetInt(ScreenRecordingHelper::OPTED_IN_RECORDING_KEY, -1), 1);

    h->ToggleRecording();  // opted in: opts out without asking
    EXPECT_FALSE(h->OptedInRecording());
    EXPECT_EQ(permissions_->requests.size(), 2u);
}

TEST_F(ScreenRecordingHelperTest, WithStorageAllowedToggleOptsInWithoutAskingForAudio) {
    // Audio stays refused here. Holding storage is enough to opt in, so the audio request belongs
    // only to the path where storage is missing.
    permissions_->storage = true;
    Helper()->ToggleRecording();
    EXPECT_TRUE(Helper()->OptedInRecording());
    EXPECT_TRUE(permissions_->requests.empty());
}

TEST_F(ScreenRecordingHelperTest, ADenialStopsTheChainUntilTheNextToggle) {
    Helper()->ToggleRecording();
    RunFrames(3);  // denied: no message
    // The first toggle asks for audio. This message makes the helper look again, and as the flag
    // is still false it asks a second time instead of moving on to storage.
    Native("OnAudioRecordingPermissionGranted");  // a stray grant still continues the waiting chain
    EXPECT_EQ(permissions_->requests, (std::vector<std::string>{"audio", "audio"}));
    permissions_->audio = true;
    // With audio now allowed, a fresh toggle skips that step and goes straight to the storage
    // request.
    Helper()->ToggleRecording();
    EXPECT_EQ(permissions_->requests.back(), "storage");
}

TEST_F(ScreenRecordingHelperTest, TheSimulatedRecorderRecordsPausesAndStops) {
    auto* h = Helper();
    EXPECT_TRUE(h->IsDeviceCapableOfScreenRecording());
    h->StartRecording();
    EXPECT_TRUE(h->IsRecording());
    // A paused recording reports that it is not recording, yet it can still be resumed or stopped.
    // The later calls check that resuming does nothing unless a pause is in effect.
    h->TryToPauseRecording();
    EXPECT_FALSE(h->IsRecording());
    h->TryToResumeRecording();
    EXPECT_TRUE(h->IsRecording());
    h->TryToResumeRecording();  // not paused: nothing
    h->TryToPauseRecording();
    h->StopRecording();  // a paused recording can be stopped
    EXPECT_FALSE(h->IsRecording());
    EXPECT_TRUE(h->IsRecordedFileAvailable());
    // The simulated recorder reports this fixed name once stopped, with no message from the native
    // side.
    EXPECT_EQ(h->RecordedVideoFilePath(), "test.mp4");
    EXPECT_TRUE(LogLines().Contains("Stop Recording"));
    h->TryToResumeRecording();  // stopped: nothing to resume
    EXPECT_FALSE(h->IsRecording());

    h->DeleteRecording();
    EXPECT_FALSE(h->IsRecordedFileAvailable());
}

TEST_F(ScreenRecordingHelperTest, RecorderMessagesUpdateTheVideoState) {
    auto* h = Helper();
    Native("OnScreenRecordingVideoAvailable", "/videos/run1.mp4");
    EXPECT_TRUE(h->IsRecordedFileAvailable());
    EXPECT_EQ(h->RecordedVideoFilePath(), "/videos/run1.mp4");
    Native("OnScreenRecordingVideoSaving");
    Native("OnScreenRecordingVideoSaved", "run1.mp4");
    // Once saved, the path is empty even though the message carried "run1.mp4", while the file
    // still counts as available. Code that needs the path must read it before saving.
    EXPECT_EQ(h->RecordedVideoFilePath(), "");
    EXPECT_TRUE(h->IsRecordedFileAvailable());
    Native("OnScreenRecordingError", "encoder failed");
    EXPECT_EQ(h->CurrentError(), "encoder failed");
}

TEST_F(ScreenRecordingHelperTest, OnlyOneAndTrueEnableThePrompt) {
    struct Case {
        const char* status;
        bool enabled;
    };
    // The match is exact: case counts and spaces are not trimmed, so "True" and " true" both mean
    // disabled, as does an empty text.
    const Case cases[] = {{"1", true}, {"true", true}, {"True", false}, {"0", false}, {"", false}, {" true", false}};
    std::vector<bool> got;
    auto record = [&got](Vantor::OnScreenStartRecordingPromptEnabledEvent& e) { got.push_back(e.isEnabled); };
    Vantor::EventCenter::RegisterEvent<Vantor::OnScreenStartRecordingPromptEnabledEvent>(
        Vantor::EventCenter::EventCallbackWithData<Vantor::OnScreenStartRecordingPromptEnabledEvent>(record));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Emptied for each case, so the size check below proves that one message raises exactly
        // one event, also when the prompt is disabled.
        got.clear();
        Native("OnScreenStartRecordingPromptEnabled", c.status);
        // Stops the test on a wrong count, since the next line reads the first element.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.enabled);
    }
}

TEST_F(ScreenRecordingHelperTest, WithoutAdaptersEverythingIsANoOp) {
    // Replaces the adapters from SetUp with none. Every action must then do nothing, every query
    // must answer false, and the toggle must not opt in.
    Helper()->Init(nullptr, nullptr);
    auto* h = Helper();
    h->ToggleRecording();
    h->StartRecording();
    h->StopRecording();
    h->DeleteRecording();
    EXPECT_FALSE(h->IsRecordingEnabled());
    EXPECT_FALSE(h->IsRecording());
    EXPECT_FALSE(h->IsDeviceCapableOfScreenRecording());
    EXPECT_FALSE(h->OptedInRecording());
}

TEST_F(ScreenRecordingHelperTest, TheHelpersDestructionRemovesItsReceiversAndSubscriptions) {
    // The receivers of every helper are components on this one object, so counting them shows what
    // a helper adds and takes away.
    auto* anchor = Vantor::GlobalContext::Instance()->ReceiverAnchor();
    const auto subscribers = [] { return Vantor::EventCenter::SubscriberCount<Vantor::OnScreenRecordingErrorEvent>(); };
    const auto receivers = [anchor] { return anchor->GetComponents<Vantor::ScreenRecorderReceiver>().size(); };
    // Counts are taken relative to the shared helper, which already has its own receivers and
    // subscriptions.
    const auto before = subscribers();
    const auto receiversBefore = receivers();
    {
        // The block limits this helper's life: its destructor runs at the closing brace, before
        // the counts are compared again.
        ScreenRecordingHelper second;
        second.Initialize();
        EXPECT_EQ(subscribers(), before + 1);
        EXPECT_EQ(receivers(), receiversBefore + 1);
        // Uses the recorder count as the base for the permission receivers too, which relies on
        // each helper adding one of both kinds.
        EXPECT_EQ(anchor->GetComponents<Vantor::PermissionReceiver>().size(), receiversBefore + 1);
    }
    // The counts are read one frame after the destruction, when the removed components no longer
    // show up on the anchor.
    RunFrames(1);
    EXPECT_EQ(subscribers(), before);
    EXPECT_EQ(receivers(), receiversBefore);
    EXPECT_EQ(anchor->GetComponents<Vantor::PermissionReceiver>().size(), receiversBefore);
    Native("OnScreenRecordingError", "still heard");  // the first helper keeps working
    EXPECT_EQ(Helper()->CurrentError(), "still heard");
}

// The native classes, as a test registers them.
class AndroidAdaptersTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
    }
    // Registers a Java class under the given name in which every listed method notes its call and
    // returns the same answer. The callbacks hold a pointer to the fixture, so they may run only
    // while it lives.
    std::shared_ptr<android::StandInClass> Register(const char* name, bool answer) {
        auto cls = std::make_shared<android::StandInClass>(name);
        for (const char* m : methods_) {
            std::string method = m;
            cls->AddStatic(method, [this, method, answer](const android::JavaArgs& args) {
                // Only the first argument is noted: saving "clip.mp4" becomes
                // "saveRecording(clip.mp4)", and a call without arguments is the bare name.
                calls_.push_back(method + (args.empty() ? "" : "(" + args[0].AsText() + ")"));
                return android::JavaValue(answer);
            });
        }
        android::JavaRegistry::Register(cls);
        return cls;
    }
    // One list serves both native classes, so either can be registered with the same function. A
    // method that an adapter calls natively must be listed here to be recorded.
    std::vector<const char*> methods_ = {
        "startRecording", "stopRecording", "pauseRecording", "resumeRecording", "saveRecording",
        "deleteCurrentVideo", "isDeviceCapableOfRecordingVideo", "isRecording", "isStoragePermissionAllowed",
        "isStoragePermissionPermanentlyDenied", "shouldShowRequestStoragePermissionRationale",
        "makeStoragePermissionRequest", "isAudioRecordingPermissionAllowed", "makeAudioRecordingPermissionRequest",
        "openAppInfo"};
    std::vector<std::string> calls_;
};

TEST_F(AndroidAdaptersTest, TheRecorderCallsTheNativeClass) {
    // Answering false matters for the capability query: without a native class the adapter says
    // true, so a false result must have come from the class.
    Register(Vantor::PluginNames::SCREEN_RECORDING_PLUGIN, false);
    Vantor::AndroidScreenRecordingPlugin p;
    p.StartRecording();
    p.PauseRecording();
    p.ResumeRecording();
    p.StopRecording();
    p.SaveRecording("clip.mp4");
    p.DeleteRecording();
    EXPECT_FALSE(p.IsDeviceCapableOfScreenRecording());
    EXPECT_FALSE(p.IsRecording());
    // Checks names and order together. The native names differ from the adapter's in places, such
    // as deleteCurrentVideo for DeleteRecording.
    EXPECT_EQ(calls_, (std::vector<std::string>{"startRecording", "pauseRecording", "resumeRecording", "stopRecording",
                                                "saveRecording(clip.mp4)", "deleteCurrentVideo",
                                                "isDeviceCapableOfRecordingVideo", "isRecording"}));
}

TEST_F(AndroidAdaptersTest, WithoutTheNativeClassesTheAdaptersLogAndFallBack) {
    // Removes both classes first, so the outcome does not depend on what was registered before.
    android::JavaRegistry::Unregister(Vantor::PluginNames::SCREEN_RECORDING_PLUGIN);
    android::JavaRegistry::Unregister(Vantor::PluginNames::PERMISSION_HELPER);
    Vantor::AndroidScreenRecordingPlugin p;
    p.StartRecording();
    EXPECT_TRUE(LogLines().Contains("StartRecording: Plugin=null", engine::LogLevel::Error));
    // The fallbacks differ by question: the device counts as capable and both permissions as
    // granted, but nothing counts as being recorded. Each missing call is still logged as an error
    // under the adapter's method name.
    EXPECT_TRUE(p.IsDeviceCapableOfScreenRecording());
    EXPECT_FALSE(p.IsRecording());
    EXPECT_TRUE(LogLines().Contains("IsRecording: Plugin=null", engine::LogLevel::Error));

    Vantor::AndroidPermissionPlugin perms;
    EXPECT_TRUE(perms.IsStoragePermissionAllowed());
    EXPECT_TRUE(perms.IsAudioRecordingPermissionAllowed());
    perms.MakeStoragePermissionRequest();
    perms.OpenAppSettings();
    EXPECT_TRUE(LogLines().Contains("IsStoragePermissionAllowed: Plugin=null", engine::LogLevel::Error));
    EXPECT_TRUE(LogLines().Contains("OpenAppSettings: Plugin=null", engine::LogLevel::Error));
}

TEST_F(AndroidAdaptersTest, ThePermissionsComeFromTheNativeHelper) {
    // False is the opposite of the fallback for the storage and audio checks, so it shows that the
    // native answer is passed through.
    Register(Vantor::PluginNames::PERMISSION_HELPER, false);
    Vantor::AndroidPermissionPlugin perms;
    EXPECT_FALSE(perms.IsStoragePermissionAllowed());
    EXPECT_FALSE(perms.IsAudioRecordingPermissionAllowed());
    EXPECT_FALSE(perms.IsStoragePermissionPermanentlyDenied());
    EXPECT_FALSE(perms.ShouldShowRequestStoragePermissionRationale());
    perms.MakeAudioRecordingPermissionRequest();
    perms.MakeStoragePermissionRequest();
    perms.OpenAppSettings();
    // The two requests and the settings call return nothing to the caller, so this list is the
    // only proof that they reached the native helper. OpenAppSettings arrives there as
    // openAppInfo.
    EXPECT_EQ(calls_, (std::vector<std::string>{"isStoragePermissionAllowed", "isAudioRecordingPermissionAllowed",
                                                "isStoragePermissionPermanentlyDenied",
                                                "shouldShowRequestStoragePermissionRationale",
                                                "makeAudioRecordingPermissionRequest", "makeStoragePermissionRequest",
                                                "openAppInfo"}));
}

}  // namespace
