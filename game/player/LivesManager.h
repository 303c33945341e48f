#pragma once
// Lives: gates song starts on the lives count, spends and adds lives within the maximum, and regenerates
// one life per interval ("SecondsToLifeRegen", 600 s by default) while the app runs, with a countdown
// announced every second as TimeLifeCountDown, and while it is closed, by crediting the intervals that
// passed since the stored countdown start when Initialize runs.
//
//   LivesManager::Instance()->Initialize();              // once, after the profile is loaded
//   if (!LivesManager::Instance()->CanPlaySong()) LivesManager::Instance()->SuggestRechargeLives();
//   LivesManager::Instance()->ReduceLife();              // the run's life
//
// The lives and the countdown start live in the profile (ProfileHelper). The countdown runs as one task at a
// time on the manager's own scheduler instance (slow tick of 1 s); the task that credits a life ends, and
// the LifeChanged that follows starts the next full countdown while lives stay below the maximum.
// Crediting at start-up moves the stored start forward by the credited intervals, so a second start does
// not credit them again; the profile is saved whenever the stored start changes (not during a run, like
// the lives themselves). A stored start that is in the future, not positive or not finite credits
// nothing: a full countdown starts instead. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "game/foundation/Message.h"
#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SchedulerComponent.h"

namespace Nuvo::Utils {

class LivesManager : public MonoSingleton<LivesManager> {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    static constexpr int DEFAULT_SECONDS_PER_LIFE = 600;
    static constexpr const char* COUNTDOWN_TAG = "LivesCountdown";
    static constexpr const char* LIVES_POPUP = "LivesPopup";

    // Opens a popup scene by name without data; when unset, the scene navigator pushes it.
    // SceneManager::Awake installs its OpenPopup here.
    static std::function<void(const std::string& sceneName)> openPopup;

    LivesManager();

    // Adds the scheduler, reads the interval, credits the closed time, resumes the countdown and listens
    // to LifeChanged. Later calls do nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    int CurrentLife() const;
    int MaxLife() const;
    bool CanPlaySong() const;
    // IncreaseLife(-1) / IncreaseLife(1); both answer true.
    bool ReduceLife();
    bool AddLife();
    // Lives + value clamped to 0..MaxLife, when lives + value is 0 or more; otherwise nothing. A stored
    // negative count is taken as 0. Always answers true.
    bool IncreaseLife(int value);
    // Stores the value as given.
    void SetLife(int value);
    void SuggestRechargeLives();
    void OnUserChoseToRechargeLife();
    void OnUserRefuseToRechargeLife();

    // The running countdown.
    bool IsCountingDown() const { return isCountingDown; }
    int SecondsRemaining() const { return secondsRemaining; }
    int SecondsPerLife() const;
    // The countdown's scheduler (none before Initialize).
    ui::Scheduler* Timing();
    const std::shared_ptr<Message>& TimeCountDownMessage() const { return timeCountDownMessage; }

    // Seconds since 1970-01-01 UTC now, from the engine clock.
    static double NowUnixSeconds();

protected:
    void OnDestroy() override;

private:
    void SetupCountdown();
    void StartCountDown(int totalSeconds);
    engine::Routine CountdownTask();
    void OnUserLifeChanged(const Message& message);
    void StoreCountdownStart(double unixSeconds);

    engine::Ref<ui::SchedulerComponent> timingInstance;
    ui::TaskHandle countdownTask_;
    bool isCountingDown = false;
    int secondsRemaining = 0;
    std::shared_ptr<Message> timeCountDownMessage;
    bool initialized_ = false;
    bool subscribed_ = false;
};

// A scene component kept for scenes that carry it; it does nothing.
class TimeBaseRechargeCountDown : public engine::Component {};

}  // namespace Nuvo::Utils
