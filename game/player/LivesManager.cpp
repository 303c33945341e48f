/*
 * Turns passing time into lives through a loop of events. A countdown that reaches zero calls
 * IncreaseLife, the profile's count changes, and the LifeChanged handler decides whether another
 * countdown is due; spending a life enters the loop at the same point. The stored start links one
 * session to the next: it is stamped when a full countdown begins and moved on when SetupCountdown
 * credits whole intervals.
 */
#include "game/player/LivesManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/foundation/MessageBus.h"
#include "game/foundation/ZibUtilities.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Utils {

namespace {
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Utils::MessageBus::MessageBusType;

// The function-local static makes the registration happen once, however many managers are
// constructed.
bool RegisterStaticsReset() {
    static bool once = [] {
        engine::RegisterReset([] { LivesManager::openPopup = nullptr; });
        return true;
    }();
    return once;
}

ProfileHelper* Profile() { return ProfileHelper::Instance(); }
}  // namespace

std::function<void(const std::string&)> LivesManager::openPopup;

// One message object serves all ticks; its data is overwritten before each announcement.
LivesManager::LivesManager()
    : timeCountDownMessage(std::make_shared<Message>(MessageBusType::TimeLifeCountDown, 0)) {
    RegisterStaticsReset();
}

double LivesManager::NowUnixSeconds() {
    using namespace std::chrono;
    return duration<double>(engine::Clock::Current().UtcNow().time_since_epoch()).count();
}

// A missing configuration or an interval below 1 gives the default, so SetupCountdown can divide
// by the result.
int LivesManager::SecondsPerLife() const {
    auto* configs = GameManager::Instance()->GameConfigs();
    int seconds = configs ? configs->secondsPerLife : 0;
    return seconds < 1 ? DEFAULT_SECONDS_PER_LIFE : seconds;
}

ui::Scheduler* LivesManager::Timing() { return timingInstance ? &timingInstance->Instance() : nullptr; }

// The order matters. SetupCountdown needs the scheduler and the interval, so both come first. The
// subscription comes last, so lives credited during setup do not reach OnUserLifeChanged, which
// would start a full countdown in the middle of the calculation.
void LivesManager::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    timingInstance = &GetGameObject().AddComponent<ui::SchedulerComponent>();
    timingInstance->Instance().SetSlowTickInterval(1.0);

    if (auto* configs = GameManager::Instance()->GameConfigs()) {
        int seconds = ZibUtilities::GetFlightValue<int>("GameConfig", "SecondsToLifeRegen", "value",
                                                        DEFAULT_SECONDS_PER_LIFE);
        configs->secondsPerLife = seconds < 1 ? DEFAULT_SECONDS_PER_LIFE : seconds;
    }

    SetupCountdown();

    if (!subscribed_) {
        Nuvo::Utils::MessageBus::MessageBus::Instance()->Subscribe(MessageBusType::LifeChanged, this,
                                                                   &LivesManager::OnUserLifeChanged);
        subscribed_ = true;
    }
}

void LivesManager::OnDestroy() {
    if (subscribed_ && Nuvo::Utils::MessageBus::MessageBus::Exists())
        Nuvo::Utils::MessageBus::MessageBus::Instance()->Unsubscribe(MessageBusType::LifeChanged, this,
                                                                     &LivesManager::OnUserLifeChanged);
    subscribed_ = false;
    countdownTask_.Kill();
    MonoSingleton<LivesManager>::OnDestroy();
}

int LivesManager::CurrentLife() const { return Profile()->CurrentLife(); }
int LivesManager::MaxLife() const { return Profile()->MaxLife(); }
bool LivesManager::CanPlaySong() const { return CurrentLife() >= 1; }
bool LivesManager::ReduceLife() { return IncreaseLife(-1); }
bool LivesManager::AddLife() { return IncreaseLife(1); }

bool LivesManager::IncreaseLife(int value) {
    // A damaged negative count would otherwise block every later change, regeneration included.
    long long lives = std::max(0, CurrentLife());
    // The sum is taken in 64 bits, so a large value cannot overflow before the clamp. With 0
    // lives, a value of -1 gives -1 and nothing is stored.
    long long next = lives + value;
    if (next >= 0) Profile()->SetCurrentLife(static_cast<int>(std::min<long long>(next, MaxLife())));
    return true;
}

void LivesManager::SetLife(int value) { Profile()->SetCurrentLife(value); }

void LivesManager::SuggestRechargeLives() {
    if (openPopup)
        openPopup(LIVES_POPUP);
    else if (auto* navigator = ui::SceneNavigator::Instance())
        navigator->PushPopup(LIVES_POPUP);
    else
        engine::Log::Warning("No scene navigator to open LivesPopup");
}

void LivesManager::OnUserChoseToRechargeLife() {
    LivesManager::Instance()->IncreaseLife(20);
    AnalyticsHelper::LogClickItem("Recharge Life");
}

void LivesManager::OnUserRefuseToRechargeLife() { AnalyticsHelper::LogClickItem("Refuse Recharge Life"); }

void LivesManager::StoreCountdownStart(double unixSeconds) {
    auto* profile = Profile();
    // An unchanged start is not stored again, which spares a save.
    if (profile->LastLifeCountdownUnixTimeStamp() == unixSeconds) return;
    profile->SetLastLifeCountdownUnixTimeStamp(unixSeconds);
    // Kept on disk with the lives; during a run the profile is written later, as the lives are.
    bool onPlayScreen = ProfileHelper::isPlayScreenCurrent && ProfileHelper::isPlayScreenCurrent();
    if (!onPlayScreen && profile->RawUserData()) profile->SaveLocalUserData();
}

// Example with an interval of 600, 3 lives of 10 and a start 1500 s ago: two whole intervals give
// 5 lives, the stored start moves on by 1200 s, and the 300 s left over shorten the new countdown
// to 300.
void LivesManager::SetupCountdown() {
    isCountingDown = false;
    secondsRemaining = 0;
    countdownTask_.Kill();
    const int interval = SecondsPerLife();
    const double now = NowUnixSeconds();
    const double start = Profile()->LastLifeCountdownUnixTimeStamp();

    // Only a start that is a real past time counts; anything else credits nothing.
    double elapsed = 0;
    if (std::isfinite(start) && start > 0 && now > start) elapsed = now - start;

    if (elapsed > 0) {
        const double whole = std::floor(elapsed / interval);
        if (whole >= 1) {
            const int lives = CurrentLife();
            const int max = MaxLife();
            // Compared as double because a very old start can give more intervals than an int
            // holds; the cast below runs only when the sum fits under the maximum. A count already
            // at or above the maximum is left as it is.
            if (static_cast<double>(lives) + whole > max) {
                if (lives < max) Profile()->SetCurrentLife(max);
            } else {
                Profile()->SetCurrentLife(lives + static_cast<int>(whole));
            }
            elapsed -= whole * interval;
            // The credited intervals are spent: the next start counts from the end of the last of them.
            StoreCountdownStart(start + whole * interval);
        }
    }

    if (CurrentLife() < MaxLife()) {
        // What is left of elapsed is less than one interval. Its fraction is dropped, so 299.7 s
        // counts as 299 and leaves 301 of 600.
        int remaining = interval - static_cast<int>(elapsed);
        StartCountDown(std::clamp(remaining, 1, interval));
    }
}

void LivesManager::StartCountDown(int totalSeconds) {
    secondsRemaining = totalSeconds;
    isCountingDown = true;
    // Only a full countdown stamps a new start. A shortened one goes on from the stored start, and
    // stamping it would lose the time already waited if the app closed before it ended.
    if (totalSeconds == SecondsPerLife()) StoreCountdownStart(NowUnixSeconds());
    // The earlier task is ended first; two running at once would count the seconds down twice as
    // fast.
    countdownTask_.Kill();
    if (auto* timing = Timing()) countdownTask_ = timing->RunTask(CountdownTask(), ui::Segment::SlowTick, COUNTDOWN_TAG);
}

engine::Routine LivesManager::CountdownTask() {
    while (true) {
        // On the slow-tick segment this resumes once a second, so each pass stands for one second.
        co_await engine::NextFrame{};
        if (!isCountingDown) co_return;
        secondsRemaining -= 1;
        timeCountDownMessage->data = secondsRemaining;
        bool stopped = false;
        if (secondsRemaining <= 0) {
            // Cleared before the life is added, because OnUserLifeChanged starts the next
            // countdown only when none is running. That may set isCountingDown again, so the local
            // flag is what ends this task.
            isCountingDown = false;
            secondsRemaining = 0;
            timeCountDownMessage->data = 0;
            stopped = true;
            IncreaseLife(1);
        }
        Nuvo::Utils::MessageBus::MessageBus::Annouce(timeCountDownMessage);
        if (stopped) co_return;
    }
}

// A running countdown is left alone, so spending a second life does not restart the wait for the
// first.
void LivesManager::OnUserLifeChanged(const Message&) {
    if (CurrentLife() < MaxLife() && !isCountingDown) StartCountDown(SecondsPerLife());
}

}  // namespace Nuvo::Utils
