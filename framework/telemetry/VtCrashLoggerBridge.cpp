/*
 * Links the native crash logger to VtCrashLoggerHelper in both directions. The start-up hook only
 * subscribes Init to the ready event; Init then connects OnLogFinished and asks the native side to
 * send what it holds. Each answer returns through OnLogFinished, which passes successes on as
 * acknowledgements.
 */
#include "framework/telemetry/VtCrashLoggerBridge.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/PluginNames.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/VtCrashLoggerHelper.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {

const android::JavaClass& VtCrashLoggerBridge::CrashLoggerPlugin() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid.
    static const android::JavaClass plugin(CRASH_LOGGER_NAME);
    return plugin;
}

void VtCrashLoggerBridge::BeforeSceneLoad() {
    // Init creates the crash helper if needed, and that helper's Initialize needs the root's
    // receiver object, so the work waits for the ready event.
    EventCenter::RegisterEvent<OnGlobalContextReadyEvent>(
        EventCenter::EventCallback(&VtCrashLoggerBridge::Init));
}

void VtCrashLoggerBridge::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.VtCrashLoggerBridge", &VtCrashLoggerBridge::BeforeSceneLoad);
}

void VtCrashLoggerBridge::Init() {
    // This must come before the native call below: the access to Instance puts the receiver in
    // place, and an answer that finds no callback would never be acknowledged.
    VtCrashLoggerHelper::Instance()->onLogFinishedCallback = &VtCrashLoggerBridge::OnLogFinished;
    const auto& plugin = CrashLoggerPlugin();
    if (!plugin.Available()) {
        VtDebug::LogError("Can not send crash queued logs!");
        return;
    }
    plugin.CallStatic(PluginNames::CRASH_LOGGER_SEND_QUEUED_LOGS);
}

void VtCrashLoggerBridge::OnLogFinished(bool success, const std::string& result,
                                        const std::string& errorCode) {
    if (!success) {
        VtDebug::LogError("VtCrashLoggerBridge.OnLogFinished: errorCode=" + errorCode + ",result=" + ResultParser::Excerpt(result));
        return;
    }
    const auto& plugin = CrashLoggerPlugin();
    if (!plugin.Available()) {
        VtDebug::LogError("Can not send crash queued logs!");
        return;
    }
    plugin.CallStatic(PluginNames::CRASH_LOGGER_ON_SEND_CRASH_LOG_FINISHED);
}

void VtCrashLoggerBridge::AddTestLog(const std::string& text) {
    const auto& plugin = CrashLoggerPlugin();
    if (!plugin.Available()) {
        VtDebug::LogError("Add test crash log failed!");
        return;
    }
    plugin.CallStatic(PluginNames::CRASH_LOGGER_ADD_TEST_CRASH_LOG, {text});
}

}  // namespace Vantor
