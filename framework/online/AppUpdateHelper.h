#pragma once
// App update check: fetches this app's update record from the maker's flight data service, decides
// between no update, an optional update and a forced update for the running version on this device,
// and prompts (a popup copied from a template, or the native alert). Accepting opens the store page.
// A forced prompt comes back after every answer and the callback never runs; every other outcome,
// failures included, runs the callback once. One check at a time: a new check replaces the templates
// and the callback. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/BasePopup.h"
#include "framework/OrderedFields.h"
#include "framework/Singleton.h"
#include "platform/engine/Ref.h"

namespace Vantor {

class AppUpdateHelper : public Singleton<AppUpdateHelper> {
public:
    static constexpr const char* TAG = "AppUpdate";
    static constexpr const char* COUNTER_KEY = "Vantor_AppUpdate_COUNTER";

    enum class AppUpdateResult {
        CheckNotDone = 0,
        NoUpdateRequired = 1,
        OptionalUpdate = 2,
        ForceUpdate = 3
    };
    using OnCheckDoneCallback = std::function<void()>;
    using Record = std::map<std::string, std::string>;

    void CheckAppUpdate(OnCheckDoneCallback callback);
    // Templates are not owned and may be none. A template destroyed before its prompt is due counts as
    // none: the native alert prompts instead.
    void CheckAppUpdateWithCustomPopup(engine::Ref<BasePopup> optionalUpdateTemplate,
                                       engine::Ref<BasePopup> forceUpdateTemplate, OnCheckDoneCallback callback);
    void SetNativeAlertViewLocalization(std::string title, std::string message, std::string yesButton,
                                        std::string noButton);
    // The decision and prompt on given values, without a request.
    void TestAppUpdate(const std::string& latestBuild, int isOptional, int showUpdate,
                       int optionalReminderInterval, const std::string& lowestSystemVersion,
                       OnCheckDoneCallback callback);

    AppUpdateResult Result() const { return result_; }
    // The prompt's texts (the native alert's, which custom popups show too).
    const std::string& TitleText() const { return titleText_; }
    const std::string& MessageText() const { return messageText_; }
    const std::string& YesButtonText() const { return yesButtonText_; }
    const std::string& NoButtonText() const { return noButtonText_; }

    // The request's own fields, in order.
    static OrderedFields RequestFields();
    // This app's record in a reply text: none when no line names the app (noValidAppName set) or when
    // the matching line is malformed (error set).
    static std::optional<Record> ParseRecord(std::string_view text, const std::string& appName,
                                             bool& noValidAppName, std::string& error);
    // Dotted version numbers of two to four numeric parts; none when unreadable.
    static std::optional<std::vector<int>> ParseVersion(std::string_view text);
    // <0, 0, >0 as a is lower, equal, greater; a version with fewer parts is lower than the same with more.
    static int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);
    // Whether the device's system is below the lowest supported version (unreadable: below).
    static bool IsSystemBelow(const std::string& lowestSupportedSystemVersion);
    // %XX escapes decoded; a malformed escape is kept as it is.
    static std::string UnescapeUrl(std::string_view url);

    // A request's reply as the transport hands it over (also the fuzzers' way in).
    void OnReply(bool isSuccess, const std::string& result, const std::string& error);

private:
    void Decide(const Record& record);
    void Prompt();
    void ShowForcePrompt();
    void OnAccept();
    void OnCancel();
    void RunCallback();

    OnCheckDoneCallback onCheckDoneCallback_;
    engine::Ref<BasePopup> optionalUpdateTemplateCache_;
    engine::Ref<BasePopup> forceUpdateTemplateCache_;
    AppUpdateResult result_ = AppUpdateResult::CheckNotDone;
    std::string titleText_ = "New Version";
    std::string messageText_ = "Update now to get access to new features!";
    std::string yesButtonText_ = "Update Now!";
    std::string noButtonText_ = "Later";
};

}  // namespace Vantor
