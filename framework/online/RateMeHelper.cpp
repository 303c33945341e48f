/*
 * Decides when to ask for a rating and leads the player through the prompt, the store page and a
 * thank-you. The decision rests on a counter, a rated flag and an update flag in the preferences,
 * with thresholds from flight values. Initialize should run before ShouldShowRateMe, since a new
 * version clears the counter and the rated flag. An accepted prompt opens the store page, waits a
 * second, thanks the player and then reports true to the callback; a refusal reports false at
 * once.
 */
#include "framework/online/RateMeHelper.h"

#include <utility>

#include "framework/AlertViewHelper.h"
#include "framework/ApplicationInfo.h"
#include "framework/BasePopup.h"
#include "framework/FlightHelper.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/online/AppUpdateHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Routine.h"

namespace Vantor {

namespace {

// An empty setting falls back to a fixed name, here and for the column, so FlightInt has a place
// to look in any case.
std::string FlightTable() {
    const auto& table = GlobalContext::Environment().RateMeFlightTable();
    return table.empty() ? "GameConfig" : table;
}
std::string FlightColumn() {
    const auto& column = GlobalContext::Environment().RateMeFlightColumn();
    return column.empty() ? "value" : column;
}
int FlightInt(const char* key, int defaultValue) {
    return GlobalContext::Flight().GetFlightValue<int>(FlightTable(), key, FlightColumn(), defaultValue);
}
bool IsAndroid() {
    return engine::Application::Platform() == engine::RuntimePlatform::Android;
}

}  // namespace

void RateMeHelper::Initialize() {
    const std::string version = ApplicationInfo::Version();
    if (!engine::Prefs::HasKey(LAST_VERSION_KEY)) {
        // A first launch only records the version, so the player does not count as an update user.
        engine::Prefs::SetString(LAST_VERSION_KEY, version);
    } else if (engine::Prefs::GetString(LAST_VERSION_KEY) != version) {
        // Going from "1.0" to "1.1" clears the rated flag, so the player can be asked again, now
        // with the update thresholds. Nothing here takes the update flag back, not even
        // ResetRateMe.
        engine::Prefs::SetInt(IS_UPDATE_USER_KEY, 1);
        engine::Prefs::SetString(LAST_VERSION_KEY, version);
        engine::Prefs::SetInt(HAS_RATED_KEY, 0);
        engine::Prefs::SetInt(COUNTER_KEY, 0);
    } else {
        // Same version: nothing was written, so there is nothing to save.
        return;
    }
    engine::Prefs::Save();
}

// Only reads, so it gives the same answer until the counter, the rated flag or a flight value
// changes. With the defaults a new user is asked at counts 10, 40 and 70, an update user at 5, 35
// and 65.
bool RateMeHelper::ShouldShowRateMe() const {
    if (HasRated()) return false;
    const bool update = IsUpdateUser();
    const int initial = update ? FlightInt("rateMeUpdateInitial", 5) : FlightInt("rateMeInitial", 10);
    const int interval = update ? FlightInt("rateMeUpdateInterval", 30) : FlightInt("rateMeInterval", 30);
    const int counter = RateMeCounter();
    // Also keeps the difference below from being negative: with an initial count of 40 and an
    // interval of 30, a count of 10 would give -30, whose remainder is 0, and ask too early.
    if (counter < initial) return false;
    // An interval of 0 asks at the initial count only; -1 (any remainder is 0) at every count from it on.
    if (interval == 0) return counter == initial;
    // The interval is not 0 here, so the remainder is defined.
    return (counter - initial) % interval == 0;
}

void RateMeHelper::AddRateMeCounter() {
    engine::Prefs::SetInt(COUNTER_KEY, RateMeCounter() + 1);
    engine::Prefs::Save();
}

void RateMeHelper::ResetRateMe() {
    engine::Prefs::SetInt(HAS_RATED_KEY, 0);
    engine::Prefs::SetInt(COUNTER_KEY, 0);
    engine::Prefs::Save();
}

int RateMeHelper::RateMeCounter() const {
    return engine::Prefs::GetInt(COUNTER_KEY, 0);
}
bool RateMeHelper::HasRated() const {
    return engine::Prefs::GetInt(HAS_RATED_KEY, 0) != 0;
}
bool RateMeHelper::IsUpdateUser() const {
    return engine::Prefs::GetInt(IS_UPDATE_USER_KEY, 0) != 0;
}

// An empty text selects the built-in one when the prompt is shown.
void RateMeHelper::SetPopupText(std::string title, std::string message, std::string yesButtonText,
                                std::string noButtonText) {
    title_ = std::move(title);
    message_ = std::move(message);
    yesButtonText_ = std::move(yesButtonText);
    noButtonText_ = std::move(noButtonText);
}

std::string RateMeHelper::Title() const {
    // The settings carry no product name; the platform's app name stands for it.
    return title_.empty()
               ? engine::Format("Love {0}?", GlobalContext::Environment().CurrentPlatform().appName)
               : title_;
}
std::string RateMeHelper::Message() const {
    return message_.empty() ? "Please write us an honest review. We value your feedback. Thank you!"
                            : message_;
}
std::string RateMeHelper::YesButtonText() const {
    if (!yesButtonText_.empty()) return yesButtonText_;
    return IsAndroid() ? "Yes, It's Great!" : "Yes, 5 Stars!";
}
std::string RateMeHelper::NoButtonText() const {
    return noButtonText_.empty() ? "Later" : noButtonText_;
}

void RateMeHelper::ShowRateMe(OnRateMePopupClosedCallback callback) {
    // Empty templates lead to the native alert for both the prompt and the thank-you, and drop a
    // thank-you template left from an earlier call.
    ShowRateMeWithCustomPopup({}, {}, std::move(callback));
}

void RateMeHelper::ShowRateMeWithCustomPopup(engine::Ref<BasePopup> rateMeTemplate,
                                             engine::Ref<BasePopup> thankYouTemplate,
                                             OnRateMePopupClosedCallback callback) {
    // Kept as members because the answer comes after this call has returned: OnAccept, OnCancel
    // and ShowThankYou read them then.
    onPopupCloseCallback_ = std::move(callback);
    thankYouTemplateCache_ = std::move(thankYouTemplate);
    if (rateMeTemplate) {
        if (auto* popup = rateMeTemplate->CreatePopup()) {
            // The second and third actions both count as a refusal.
            popup->InitAction([] { Instance()->OnAccept(); }, [] { Instance()->OnCancel(); },
                              [] { Instance()->OnCancel(); });
            return;
        }
    }
    AlertViewHelper::Instance()->ShowAlertView(
        Title(), Message(), YesButtonText(), [] { Instance()->OnAccept(); }, NoButtonText(),
        [] { Instance()->OnCancel(); });
}

// A flight value can redirect the link; without one the platform's store page is used. Either
// passes through the unescaping, which turns "%3A" into a colon.
std::string RateMeHelper::RateMeUrl() {
    const std::string storeUrl = GlobalContext::Environment().CurrentPlatform().storeUrl;
    const std::string value = GlobalContext::Flight().GetFlightValue<std::string>(
        FlightTable(), IsAndroid() ? "rateMeURL_Android" : "rateMeURL_iOS", FlightColumn(), storeUrl);
    return AppUpdateHelper::UnescapeUrl(value);
}

void RateMeHelper::OnAccept() {
    // Saved before the store page opens, so the rating is remembered even if the player does not
    // come back to the app.
    engine::Prefs::SetInt(HAS_RATED_KEY, 1);
    engine::Prefs::Save();
    engine::Application::OpenURL(RateMeUrl());
    if (auto* root = GlobalContext::Instance()) {
        // The wait runs on the root object, which is why a missing root shows the thank-you at
        // once.
        root->StartCoroutine(ThankYouAfter(1.0f), TAG);
    } else {
        VtDebug::LogError(TAG, "No root object for the thank-you wait");
        ShowThankYou();
    }
}

engine::Routine RateMeHelper::ThankYouAfter(float seconds) {
    co_await engine::RealSeconds{seconds};
    // The helper may have gone during the wait, so it is looked up again rather than used through
    // this.
    if (Exists()) Instance()->ShowThankYou();
}

void RateMeHelper::OnCancel() {
    if (onPopupCloseCallback_) onPopupCloseCallback_(false);
}

void RateMeHelper::ShowThankYou() {
    if (thankYouTemplateCache_) {
        if (auto* popup = thankYouTemplateCache_->CreatePopup()) {
            // However the popup is closed, it counts as the end of the thank-you and the callback
            // gets true.
            auto thanks = [] { Instance()->OnThankYou(); };
            popup->InitAction(thanks, thanks, thanks);
            return;
        }
    }
    AlertViewHelper::Instance()->ShowAlertView(THANK_YOU_TITLE, THANK_YOU_MESSAGE, THANK_YOU_BUTTON,
                                               [] { Instance()->OnThankYou(); });
}

void RateMeHelper::OnThankYou() {
    if (onPopupCloseCallback_) onPopupCloseCallback_(true);
}

}  // namespace Vantor
