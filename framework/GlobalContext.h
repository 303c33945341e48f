#pragma once
// The framework's root object "Global Context": made by a start-up hook before the first scene, it
// survives every scene load, hosts every framework task that waits frame by frame, owns the receiver
// object "QuillframeReceiver" for native plug-in answers, starts the remote-configuration download,
// creates six framework services on its first frame and posts the ready event one frame later.
#include <memory>

#include "framework/EnvironmentVariables.h"
#include "framework/FlightHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace Vantor {

class GlobalContext : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "Global Context";
    static constexpr const char* RECEIVER_NAME = "QuillframeReceiver";
    static constexpr const char* FIRST_LAUNCH_KEY = "Vantor_Logging_IS_FIRST_LAUNCH";

    // The start-up hook: makes the root object and its component.
    static void OnBeforeSceneLoadRuntimeMethod();
    // Registers that hook with the engine.
    static void RegisterStartupHook();

    // The live root (the first one made), or none before the hook ran.
    static GlobalContext* Instance();
    engine::GameObject* ReceiverAnchor() const { return receiverAnchor_.Get(); }

    // The settings asset, read once, on first use. Settings that cannot be read are one error line (at
    // that read) and are not read again; every reader then gets an empty asset (no keys, no addresses),
    // which stores nothing in the clear and reaches no server. The program refuses to start without them
    // (HasEnvironment).
    static EnvironmentVariables& Environment();
    // Reads the settings when not yet read; false when they could not be read.
    static bool HasEnvironment();
    // Replaces the settings (tests, and the developer tools); none makes the next use read them again.
    static void SetEnvironment(std::shared_ptr<EnvironmentVariables> env);
    static FlightHelper& Flight();
    // Whether this run is the app's first on this device; the first read of a run decides.
    static bool IsFirstLaunch();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Ref<engine::GameObject> receiverAnchor_;
};

}  // namespace Vantor
