/*
 * Records each share request, checks whether its file exists and reports the result to the
 * receiver before the call returns. The recorded shares and the screenshot folder are guarded by
 * one mutex, held only while they are read or changed. Calls that match no known name and argument
 * list go to the base class.
 */
#include "platform/android/desktop/ShareUtilsStandIn.h"

#include <filesystem>
#include <memory>

#include "platform/android/JavaRegistry.h"
#include "platform/android/ReceiverMessage.h"
#include "platform/engine/Log.h"

namespace android {
namespace {

// None passes as text, so a null message, subject or path does not reject the call.
bool Texts(const JavaArgs& args, size_t n) {
    if (args.size() != n) return false;
    for (const auto& a : args)
        if (!a.IsText() && !a.IsNone()) return false;
    return true;
}

}  // namespace

ShareUtilsStandIn::ShareUtilsStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> ShareUtilsStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "getInternalScreenshotDirectoryPath" && args.empty()) {
        std::lock_guard lock(mutex_);
        return JavaValue(folder_);
    }
    if ((method == "shareImage" || method == "shareVideo") && Texts(args, 3)) {
        Share share;
        share.kind = method == "shareImage" ? "image" : "video";
        share.message = args[0].AsText();
        share.subject = args[1].AsText();
        share.path = args[2].AsText();
        std::error_code ec;
        // The error_code form turns a failed lookup into false instead of an exception.
        share.fileExisted = !share.path.empty() && std::filesystem::exists(share.path, ec);
        {
            std::lock_guard lock(mutex_);
            shares_.push_back(share);
        }
        engine::Log::Info(std::string(LOG_TAG) + "> " + method + " " + share.path);
        // METHOD goes in unescaped, so it must stay plain text: an existing file gives
        // {"Method":"desktop","Completed":true}.
        const std::string answer = std::string(R"({"Method":")") + METHOD + R"(","Completed":)" +
                                   (share.fileExisted ? "true" : "false") + "}";
        // Sent after the lock is released, so a receiver that calls Shares() cannot deadlock.
        SendReceiverMessage("QuillframeReceiver",
                            share.kind == "image" ? "OnShareScreenComplete" : "OnShareVideoComplete", answer);
        return JavaValue{};
    }
    return StandInClass::CallStatic(method, args);
}

void ShareUtilsStandIn::SetScreenshotDirectory(std::string folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::vector<ShareUtilsStandIn::Share> ShareUtilsStandIn::Shares() const {
    std::lock_guard lock(mutex_);
    return shares_;
}

std::shared_ptr<ShareUtilsStandIn> ShareUtilsStandIn::Current() {
    // Null when the registered object is of another type.
    return std::dynamic_pointer_cast<ShareUtilsStandIn>(JavaRegistry::Find(CLASS_NAME));
}

void RegisterShareUtilsStandIn() {
    JavaRegistry::RegisterDefault(ShareUtilsStandIn::CLASS_NAME, [] { return std::make_shared<ShareUtilsStandIn>(); });
}

}  // namespace android
