#pragma once
// The native share utilities on the desktop ("com.vantor.quillframe.utils.ShareUtils"). There is no
// share sheet: shareImage(message, subject, path) and shareVideo(...) are recorded and answered at once
// with "OnShareScreenComplete" / "OnShareVideoComplete" on "QuillframeReceiver", whose JSON answer says
// the method "desktop" and whether the named file exists. getInternalScreenshotDirectoryPath() answers
// the folder set with SetScreenshotDirectory (empty by default). Thread-safe.
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class ShareUtilsStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.utils.ShareUtils";
    static constexpr const char* LOG_TAG = "ShareUtils";
    static constexpr const char* METHOD = "desktop";

    struct Share {
        std::string kind;  // "image" or "video"
        std::string message;
        std::string subject;
        std::string path;
        bool fileExisted = false;
    };

    ShareUtilsStandIn();
    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    void SetScreenshotDirectory(std::string folder);
    std::vector<Share> Shares() const;

    static std::shared_ptr<ShareUtilsStandIn> Current();

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::vector<Share> shares_;
};

void RegisterShareUtilsStandIn();

}  // namespace android
