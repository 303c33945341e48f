#pragma once
// Store-rating prompt. Counters in the preferences store and remote-configured thresholds decide when
// to ask; the prompt is a popup copied from a template or the native alert. Accepting marks the app as
// rated, opens the rating page and, one second later, thanks the user; the callback hears true after
// the thanks and false on a refusal. An app update clears the rated mark and the counter. Main thread.
#include <functional>
#include <string>

#include "framework/BasePopup.h"
#include "framework/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Vantor {

class RateMeHelper : public Singleton<RateMeHelper> {
public:
    static constexpr const char* TAG = "RateMe";
    static constexpr const char* LAST_VERSION_KEY = "Vantor_RateMe_LAST_VERSION";
    static constexpr const char* IS_UPDATE_USER_KEY = "Vantor_RateMe_IS_UPDATE_USER";
    static constexpr const char* COUNTER_KEY = "Vantor_RateMe_COUNTER";
    static constexpr const char* HAS_RATED_KEY = "Vantor_RateMe_HAS_RATED";
    // The thank-you prompt's texts.
    static constexpr const char* THANK_YOU_TITLE = "Thank You!";
    static constexpr const char* THANK_YOU_MESSAGE =
        "Thank you for your time. Your feedback will help us make this game even better for all our fans and "
        "keep free updates coming! Thank you!";
    static constexpr const char* THANK_YOU_BUTTON = "Awesome!";

    using OnRateMePopupClosedCallback = std::function<void(bool isRated)>;

    // The version check: a changed app version marks an update user and clears the rated mark and counter.
    void Initialize() override;

    bool ShouldShowRateMe() const;
    void AddRateMeCounter();
    void ResetRateMe();
    int RateMeCounter() const;
    bool HasRated() const;
    bool IsUpdateUser() const;

    void SetPopupText(std::string title, std::string message, std::string yesButtonText,
                      std::string noButtonText);
    std::string Title() const;
    std::string Message() const;
    std::string YesButtonText() const;
    std::string NoButtonText() const;

    void ShowRateMe(OnRateMePopupClosedCallback callback);
    // Templates are not owned and may be none. A thank-you template destroyed before the thanks is due
    // counts as none: the native alert thanks instead.
    void ShowRateMeWithCustomPopup(engine::Ref<BasePopup> rateMeTemplate, engine::Ref<BasePopup> thankYouTemplate,
                                   OnRateMePopupClosedCallback callback);

    // The rating page: the remote value for this platform, else the platform record's store address.
    static std::string RateMeUrl();

private:
    void OnAccept();
    void OnCancel();
    static engine::Routine ThankYouAfter(float seconds);
    void ShowThankYou();
    void OnThankYou();

    OnRateMePopupClosedCallback onPopupCloseCallback_;
    engine::Ref<BasePopup> thankYouTemplateCache_;
    std::string title_, message_, yesButtonText_, noButtonText_;
};

}  // namespace Vantor
