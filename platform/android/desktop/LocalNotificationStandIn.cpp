#include "platform/android/desktop/LocalNotificationStandIn.h"

#include <memory>

#include "platform/android/JavaRegistry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace android {

LocalNotificationStandIn::LocalNotificationStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> LocalNotificationStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    std::string line;
    {
        std::lock_guard lock(mutex_);
        if (method == "add" && args.size() == 3 && args[0].IsNumber() && (args[1].IsText() || args[1].IsNone()) &&
            (args[2].IsText() || args[2].IsNone())) {
            Notification n;
            n.seconds = args[0].AsInt();
            n.title = args[1].AsText();
            n.content = args[2].AsText();
            n.due = engine::Clock::Current().UtcNow() + std::chrono::seconds(n.seconds);
            scheduled_.push_back(n);
            line = "add " + std::to_string(n.seconds) + "s \"" + n.title + "\"";
        } else if (method == "cancelAll" && args.empty()) {
            scheduled_.clear();
            ++cancellations_;
            line = "cancelAll";
        } else {
            return StandInClass::CallStatic(method, args);
        }
    }
    engine::Log::Info(std::string(LOG_TAG) + "> " + line);
    return JavaValue{};
}

std::vector<LocalNotificationStandIn::Notification> LocalNotificationStandIn::Scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

int LocalNotificationStandIn::Cancellations() const {
    std::lock_guard lock(mutex_);
    return cancellations_;
}

std::shared_ptr<LocalNotificationStandIn> LocalNotificationStandIn::Current() {
    return std::dynamic_pointer_cast<LocalNotificationStandIn>(JavaRegistry::Find(CLASS_NAME));
}

void RegisterLocalNotificationStandIn() {
    JavaRegistry::RegisterDefault(LocalNotificationStandIn::CLASS_NAME,
                                  [] { return std::make_shared<LocalNotificationStandIn>(); });
}

}  // namespace android
