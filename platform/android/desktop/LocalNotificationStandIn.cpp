#include "platform/android/desktop/LocalNotificationStandIn.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/android/JavaRegistry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/Renderer.h"

namespace android {

// The banners of the notifications that came due: checked each frame, drawn over everything (the
// developer panel included, as a phone shows them over any app).
struct NotificationBanners {
    struct Banner {
        LocalNotificationStandIn::Notification notification;
        double until = 0;  // unscaled engine seconds
    };
    std::weak_ptr<LocalNotificationStandIn> source;
    std::vector<Banner> shown;
    engine::RenderPipeline::PassId pass = 0;

    // The banner list lives for the whole process, while a reset swaps in an empty value. The
    // second static makes the reset and frame hooks register once, on first use, and they stay
    // valid across resets because they refer to the static object rather than to a copy.
    static NotificationBanners& Get() {
        static NotificationBanners banners;
        static bool once = [] {
            engine::RegisterReset([] { banners = NotificationBanners(); });
            engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "LocalNotificationBanners",
                                         [] { banners.Tick(); });
            return true;
        }();
        (void)once;
        return banners;
    }

    void Tick() {
        const double now = engine::Time::UnscaledTime();
        std::erase_if(shown, [now](const Banner& b) { return now >= b.until; });
        if (auto plugin = source.lock()) {
            std::vector<LocalNotificationStandIn::Notification> due;
            {
                // The mutex covers only the move out of the schedule, since other threads may add
                // or cancel meanwhile; logging and the banner list are handled after it is
                // released.
                std::lock_guard lock(plugin->mutex_);
                const auto wall = engine::Clock::Current().UtcNow();
                auto& list = plugin->scheduled_;
                for (auto it = list.begin(); it != list.end();) {
                    if (it->due > wall) {
                        ++it;
                        continue;
                    }
                    due.push_back(std::move(*it));
                    // erase returns the next element, so the iterator advances only in the branch
                    // that keeps an entry. Notifications due in the same frame are therefore shown
                    // in the order they were added, not by due time.
                    it = list.erase(it);
                }
            }
            for (auto& n : due) {
                engine::Log::Info(std::string(LocalNotificationStandIn::LOG_TAG) + "> shown \"" + n.title + "\"");
                shown.push_back({std::move(n), now + LocalNotificationStandIn::SHOWN_SECONDS});
            }
        }
        // The pass exists only while there is something to draw, and pass == 0 means none is
        // added. Testing both conditions keeps a second banner from adding a second pass.
        if (!shown.empty() && pass == 0) {
            pass = engine::RenderPipeline::AddPass(engine::RenderPipeline::GUI_ORDER + 100, "LocalNotifications",
                                                   [](engine::Renderer& r) { Get().Draw(r); });
        } else if (shown.empty() && pass != 0) {
            engine::RenderPipeline::RemovePass(pass);
            pass = 0;
        }
    }

    // Each banner a rounded white card across the top, the newest lowest: the app's name, the title, the text.
    void Draw(engine::Renderer& r) const {
        const auto saved = r.Transform();
        // Cards are laid out in whole-window pixels, so the current view transform is set aside
        // and must be restored at the end for later drawing.
        r.SetTransform(engine::ViewTransform::Identity());
        const float w = float(r.Width()), h = float(r.Height());
        // Sizes scale with the window: at 1000 by 2000 the margin is 30 and a card is 200 high, so
        // the first card starts at y = 30 and the second at 260.
        const float margin = w * 0.03f, height = h * 0.1f;
        float top = margin;
        for (const auto& banner : shown) {
            const engine::Rect card{margin, top, w - 2 * margin, height};
            // The shadow is the same shape moved 3 down, drawn before the card so that only its
            // lower edge shows.
            r.FillRoundedRect({card.x, card.y + 3, card.w, card.h}, height * 0.2f, engine::Color{0, 0, 0, 0.25f});
            r.FillRoundedRect(card, height * 0.2f, engine::Color{0.97f, 0.97f, 0.99f, 0.97f});
            engine::TextStyle style;
            style.color = engine::Color{0.35f, 0.36f, 0.45f, 1};
            style.size = height * 0.16f;
            r.DrawText("keyrun", {card.x + height * 0.22f, card.y + height * 0.1f}, style);
            style.color = engine::Color{0.08f, 0.08f, 0.16f, 1};
            style.bold = true;
            style.size = height * 0.24f;
            r.DrawText(banner.notification.title, {card.x + height * 0.22f, card.y + height * 0.32f}, style);
            style.bold = false;
            style.size = height * 0.2f;
            // Leaves the 0.22 inset on both sides. In the 1000 by 2000 window the card is 940 wide
            // and the text wraps at 940 - 88 = 852. Only the content line wraps, as the title is
            // drawn before this is set.
            style.wrapWidth = card.w - height * 0.44f;
            r.DrawText(banner.notification.content, {card.x + height * 0.22f, card.y + height * 0.62f}, style);
            top += height + margin;
        }
        r.SetTransform(saved);
    }
};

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
            // A delay of zero or less is already due, so such a notification is shown at the next
            // tick.
            n.due = engine::Clock::Current().UtcNow() + std::chrono::seconds(n.seconds);
            scheduled_.push_back(n);
            line = "add " + std::to_string(n.seconds) + "s \"" + n.title + "\"";
        } else if (method == "cancelAll" && args.empty()) {
            // Only waiting notifications are dropped; a banner already on screen runs out its
            // time. The counter rises even when the schedule was empty.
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

std::vector<LocalNotificationStandIn::Notification> LocalNotificationStandIn::Shown() const {
    std::vector<Notification> out;
    // The banner list has no lock of its own, so this must be called on the main thread, where the
    // tick changes it.
    for (const auto& banner : NotificationBanners::Get().shown) out.push_back(banner.notification);
    return out;
}

std::shared_ptr<LocalNotificationStandIn> LocalNotificationStandIn::Current() {
    return std::dynamic_pointer_cast<LocalNotificationStandIn>(JavaRegistry::Find(CLASS_NAME));
}

void RegisterLocalNotificationStandIn() {
    JavaRegistry::RegisterDefault(LocalNotificationStandIn::CLASS_NAME,
                                  [] {
                                      auto plugin = std::make_shared<LocalNotificationStandIn>();
                                      NotificationBanners::Get().source = plugin;  // its due ones are shown
                                      return plugin;
                                  });
}

}  // namespace android
