/*
 * Records analytics calls in memory and logs them. CallStatic checks the name and argument types,
 * updates the matching state under the mutex, adds the call to the history and logs one line after
 * unlocking. The getters take the same mutex and return copies, so a result does not change with
 * later calls.
 */
#include "platform/android/desktop/LocalyticsStandIn.h"

#include <memory>

#include "platform/android/JavaRegistry.h"
#include "platform/engine/Log.h"

namespace android {

namespace {

// None counts as text, so a null Java string is accepted where text is expected.
bool IsTextArg(const JavaValue& v) { return v.IsText() || v.IsNone(); }

std::string CallText(const std::string& method, const JavaArgs& args) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].ToString();
    return out + ")";
}

}  // namespace

LocalyticsStandIn::LocalyticsStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> LocalyticsStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    std::string line;
    {
        std::lock_guard lock(mutex_);
        if (method == "tagEvent" && args.size() == 2 && IsTextArg(args[0]) && IsTextArg(args[1])) {
            // Until the plug-in is told otherwise, events are kept. Opting out affects later
            // events only: those already kept stay.
            if (optedOut_.value_or(false)) {
                ++dropped_;
                line = "tagEvent " + args[0].AsText() + " dropped (opted out)";
            } else {
                events_.push_back({args[0].AsText(), args[1].AsText()});
                line = "tagEvent " + args[0].AsText() + " " + args[1].AsText();
            }
        } else if (method == "setPrivacyOptedOut" && args.size() == 1 && args[0].IsBool()) {
            // Setting false differs from never being set: the optional then holds a value, which
            // the getter shows.
            optedOut_ = args[0].AsBool();
        } else if (method == "pauseDataUploading" && args.size() == 1 && args[0].IsBool()) {
            paused_ = args[0].AsBool();
        } else if (method == "setEnablePushNotification" && args.size() == 1 && args[0].IsBool()) {
            push_ = args[0].AsBool();
        } else if (method == "setCustomDimension" && args.size() == 2 && args[0].IsNumber() &&
                   IsTextArg(args[1])) {
            // A repeated index replaces the earlier text.
            dimensions_[args[0].AsInt()] = args[1].AsText();
        } else if (method == "enableDebugMode" && args.empty()) {
            debugMode_ = true;
        } else {
            return StandInClass::CallStatic(method, args);
        }
        // Reached only by handled calls, since the fallback has already returned. Dropped events
        // are included, so this history can hold more tagEvent calls than events_ has entries.
        calls_.push_back(CallText(method, args));
        // tagEvent has written its own line above; the other calls log their history text.
        if (line.empty()) line = calls_.back();
    }
    engine::Log::Info(std::string(LOG_TAG) + "> " + line);
    return JavaValue{};
}

std::vector<LocalyticsStandIn::Event> LocalyticsStandIn::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}
int LocalyticsStandIn::DroppedEvents() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
std::optional<bool> LocalyticsStandIn::OptedOut() const {
    std::lock_guard lock(mutex_);
    return optedOut_;
}
std::optional<bool> LocalyticsStandIn::UploadingPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}
std::optional<bool> LocalyticsStandIn::PushEnabled() const {
    std::lock_guard lock(mutex_);
    return push_;
}
std::map<int, std::string> LocalyticsStandIn::CustomDimensions() const {
    std::lock_guard lock(mutex_);
    return dimensions_;
}
bool LocalyticsStandIn::DebugMode() const {
    std::lock_guard lock(mutex_);
    return debugMode_;
}
std::vector<std::string> LocalyticsStandIn::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::shared_ptr<LocalyticsStandIn> LocalyticsStandIn::Current() {
    // The cast gives null when the registry's object for this name is of another type.
    return std::dynamic_pointer_cast<LocalyticsStandIn>(JavaRegistry::Find(CLASS_NAME));
}

void RegisterLocalyticsStandIn() {
    JavaRegistry::RegisterDefault(LocalyticsStandIn::CLASS_NAME,
                                  [] { return std::make_shared<LocalyticsStandIn>(); });
}

}  // namespace android
