/*
 * Receives crash texts from the native side, posts each new one and reports the outcome through
 * onLogFinishedCallback. Initialize connects the receiver component to OnLog, which checks the
 * opt-out, then the texts already seen in this run, and only then posts. The callback must be set
 * before the first crash arrives, since Answer keeps nothing for later.
 */
#include "framework/telemetry/VtCrashLoggerHelper.h"

#include <algorithm>

#include "framework/ApplicationInfo.h"
#include "framework/GlobalContext.h"
#include "framework/MakerEndpoints.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/VtCrashLoggerReceiver.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"

namespace Vantor {

Json VtCrashLoggerHelper::Crash::ToDictionary() const {
    Json out = Json::object();
    out["description"] = description;
    return out;
}

std::string VtCrashLoggerHelper::Crash::ToString() const {
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw, and crash text can hold any bytes.
    return ToDictionary().dump(-1, ' ', false, Json::error_handler_t::replace);
}

void VtCrashLoggerHelper::Initialize() {
    auto* root = GlobalContext::Instance();
    engine::GameObject* anchor = root ? root->ReceiverAnchor() : nullptr;
    // Without a root or its receiver object the method stops here and initialized stays false.
    if (!anchor) {
        VtDebug::LogError("VtCrashLoggerHelper: no receiver object; crashes cannot be received");
        return;
    }
    auto& receiver = anchor->AddComponent<VtCrashLoggerReceiver>();
    std::weak_ptr<int> life = life_;
    // The receiver belongs to the root's object and can outlive this helper, so the callback tests
    // the life before it uses the captured pointer.
    receiver.onLogCallback = [this, life](const std::string& text) {
        if (!life.expired()) OnLog(text);
    };
    initialized = true;
}

std::string VtCrashLoggerHelper::SubmitApi() {
    return MakerEndpoints::Join(GlobalContext::Environment().webServiceUrl, MakerEndpoints::PLATFORM_SUBMIT_CRASH_LOG);
}

OrderedFields VtCrashLoggerHelper::GenerateParameter(const std::string& text) {
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("crashLog", "buildVersion=" + ApplicationInfo::Version() + "; description=" + text);
    return fields;
}

void VtCrashLoggerHelper::Answer(bool success, const std::string& result, const std::string& error) {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onLogFinishedCallback) onLogFinishedCallback(success, result, error);
}

void VtCrashLoggerHelper::OnLog(const std::string& text) {
    if (PrivacyHelper::Instance()->IsOptOut()) return;
    // The whole text is compared, so two crashes that differ in a single character are both
    // posted.
    if (std::find(cachedCrashes.begin(), cachedCrashes.end(), text) != cachedCrashes.end()) {
        VtDebug::Log("VtCrashLoggerHelper: Denied sending identical crash.");
        Answer(true, DUPLICATE_RESULT, "");
        return;
    }
    // Recorded before the post starts, so the same text arriving while the request is in flight
    // does not start a second one.
    cachedCrashes.push_back(text);
    std::weak_ptr<int> life = life_;
    HttpRequest::Request(SubmitApi(), GenerateParameter(text), GlobalContext::Environment().CurrentPlatform(),
                         [this, life](bool ok, const std::string& result, const std::string& error) {
                             if (life.expired()) return;
                             // Only the "ok" envelope means the server stored the crash.
                             bool accepted = ok && ResultParser::ParseResult(ok, result, error).isSuccess;
                             Answer(accepted, result, error);
                         });
}

}  // namespace Vantor
