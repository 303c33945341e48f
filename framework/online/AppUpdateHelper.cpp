/*
 * Finds out whether the player must, may or need not update the app, and shows the matching
 * prompt. A check requests a text of records; OnReply picks out this app's record with
 * ParseRecord, Decide turns it into result_, and Prompt either runs the caller's callback or opens
 * a popup whose buttons lead to OnAccept or OnCancel. TestAppUpdate joins this path at Decide with
 * a record built from its arguments. Templates, callback and result_ are kept in the one instance,
 * so they belong to the latest check, while the reminder counter is kept in the preferences and
 * lasts across runs.
 */
#include "framework/online/AppUpdateHelper.h"

#include <utility>

#include "framework/AlertViewHelper.h"
#include "framework/ApplicationInfo.h"
#include "framework/BasePopup.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/ResultParser.h"
#include "framework/MakerEndpoints.h"
#include "framework/VtDebug.h"
#include "platform/engine/Application.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Format.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"

namespace Vantor {

namespace {

// Keeps empty parts and returns at least one part, so callers may read parts[0] unchecked: "a;;b"
// split at ";" gives "a", "" and "b". The parts are views into text, which must outlive them. The
// separator must not be empty, or the loop would not advance.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Starts again from the front after each cut, so a match formed by joining the two ends goes too.
// An empty what would loop forever.
void RemoveAll(std::string& text, std::string_view what) {
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (auto part : SplitAt(text, " ")) words.emplace_back(part);
    return words;
}

// Writes error only when it returns nothing, so the message from the first field that fails is the
// one Decide logs.
std::optional<int> IntField(const AppUpdateHelper::Record& record, const std::string& name,
                            std::string& error) {
    auto it = record.find(name);
    if (it == record.end()) {
        error = "missing " + name;
        return std::nullopt;
    }
    auto value = engine::NumberText::ParseInt(it->second, engine::Culture::Invariant());
    if (!value) error = "unreadable " + name + " = " + it->second;
    return value;
}

}  // namespace

void AppUpdateHelper::CheckAppUpdate(OnCheckDoneCallback callback) {
    CheckAppUpdateWithCustomPopup({}, {}, std::move(callback));
}

// Empty templates, as CheckAppUpdate passes them, make Prompt and ShowForcePrompt fall back to the
// native alert.
void AppUpdateHelper::CheckAppUpdateWithCustomPopup(engine::Ref<BasePopup> optionalUpdateTemplate,
                                                    engine::Ref<BasePopup> forceUpdateTemplate,
                                                    OnCheckDoneCallback callback) {
    optionalUpdateTemplateCache_ = std::move(optionalUpdateTemplate);
    forceUpdateTemplateCache_ = std::move(forceUpdateTemplate);
    onCheckDoneCallback_ = std::move(callback);
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, MakerEndpoints::FLIGHTS_GET_DATA), RequestFields(),
                         env.CurrentPlatform(),
                         [](bool isSuccess, const std::string& result, const std::string& error) {
                             // The reply may arrive after the instance is gone; it is then dropped
                             // and the callback does not run.
                             if (!Exists()) return;
                             Instance()->OnReply(isSuccess, result, error);
                         });
}

void AppUpdateHelper::SetNativeAlertViewLocalization(std::string title, std::string message,
                                                     std::string yesButton, std::string noButton) {
    titleText_ = std::move(title);
    messageText_ = std::move(message);
    yesButtonText_ = std::move(yesButton);
    noButtonText_ = std::move(noButton);
}

// Works on the real reminder counter, so testing an optional update changes when the next real
// reminder appears. The templates stay those of the last check.
void AppUpdateHelper::TestAppUpdate(const std::string& latestBuild, int isOptional, int showUpdate,
                                    int optionalReminderInterval, const std::string& lowestSystemVersion,
                                    OnCheckDoneCallback callback) {
    onCheckDoneCallback_ = std::move(callback);
    Record record{{"key", GlobalContext::Environment().CurrentPlatform().appName},
                  {"latestBuild", latestBuild},
                  {"isOptional", std::to_string(isOptional)},
                  {"showUpdate", std::to_string(showUpdate)},
                  {"lowestSupportedSystemVersion", lowestSystemVersion},
                  {"optionalReminderInterval", std::to_string(optionalReminderInterval)}};
    Decide(record);
    Prompt();
}

OrderedFields AppUpdateHelper::RequestFields() {
    OrderedFields fields;
    fields.Set("appName", "platform.vtAppUpdates");
    fields.Set("udid", ApplicationInfo::Udid());
    fields.Set("version", "1.0");
    fields.Set("flight", "live");
    return fields;
}

// Has three outcomes: a record, nothing with noValidAppName set when no line names the app, or
// nothing with an error text when a line is malformed. For the app name Demo,
// "dataType=applications;;;dataValue=key=Demo;latestBuild=1.4.0;isOptional=1" gives key Demo,
// latestBuild 1.4.0 and isOptional 1. The first matching line wins.
std::optional<AppUpdateHelper::Record> AppUpdateHelper::ParseRecord(std::string_view text,
                                                                    const std::string& appName,
                                                                    bool& noValidAppName,
                                                                    std::string& error) {
    noValidAppName = false;
    const std::string wanted = "dataValue=key=" + appName;
    for (auto line : SplitAt(text, "\n")) {
        // Lines may end with a carriage return; it belongs to no value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto parts = SplitAt(line, ";;;");
        if (parts[0] != "dataType=applications") continue;
        // Checked before the app name is known, so such a line ends the parse whichever app it was
        // for.
        if (parts.size() < 2) {
            error = "an applications line without data";
            return std::nullopt;
        }
        auto pieces = SplitAt(parts[1], ";");
        if (pieces[0] != wanted) continue;
        Record record{{"key", appName}};
        for (size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].empty()) continue;  // a trailing ';'
            auto nameValue = SplitAt(pieces[i], "=");
            if (nameValue.size() < 2) {
                error = "a field without '=': " + std::string(pieces[i]);
                return std::nullopt;
            }
            // emplace refuses a name already present, so a repeated field, a second key included,
            // is an error instead of one value silently winning.
            if (!record.emplace(std::string(nameValue[0]), std::string(nameValue[1])).second) {
                error = "a repeated field: " + std::string(nameValue[0]);
                return std::nullopt;
            }
        }
        return record;
    }
    noValidAppName = true;
    return std::nullopt;
}

// Accepts two to four dot-separated groups of digits: "1.10.0" gives 1, 10, 0, while "7", "1..2"
// and "1.-2" give nothing. The number of groups is kept, since CompareVersions takes it into
// account.
std::optional<std::vector<int>> AppUpdateHelper::ParseVersion(std::string_view text) {
    auto parts = SplitAt(text, ".");
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    std::vector<int> numbers;
    for (auto part : parts) {
        if (part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        auto n = engine::NumberText::ParseInt(part, engine::Culture::Invariant());
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

// Compares number by number, so 1.10 is above 1.9, which a text comparison would get wrong. When
// all shared numbers agree the shorter version is lower: 1.2 comes before 1.2.0.
int AppUpdateHelper::CompareVersions(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// True means that no update should be offered. A system that cannot be judged, because its text is
// unreadable or the platform is neither Android nor iPhone, is logged and also answers true, so
// the player is not sent to a build that may not run.
bool AppUpdateHelper::IsSystemBelow(const std::string& lowestSupportedSystemVersion) {
    const std::string system = engine::Application::OperatingSystem();
    const auto platform = engine::Application::Platform();
    std::string failure;
    if (platform == engine::RuntimePlatform::Android) {
        // "Android OS 10 / API-29 (x)" becomes "10 / 29 (x)", whose third word is 29. The lowest
        // supported version is therefore an API level on Android, not a release number.
        std::string text = system;
        RemoveAll(text, "Android OS ");
        RemoveAll(text, "API-");
        auto words = Words(text);
        auto level = words.size() > 2 ? engine::NumberText::ParseFloat(words[2], engine::Culture::Invariant())
                                      : std::nullopt;
        auto lowest =
            engine::NumberText::ParseFloat(lowestSupportedSystemVersion, engine::Culture::Invariant());
        if (level && lowest) return *level < *lowest;
        failure = "unreadable API level in " + system + " or " + lowestSupportedSystemVersion;
    } else if (platform == engine::RuntimePlatform::IPhonePlayer) {
        std::string text = system;
        RemoveAll(text, "iPhone OS ");
        std::string first = Words(text)[0];
        // ParseVersion needs at least two numbers, so "iPhone OS 13" is compared as 13.0.
        if (first.find('.') == std::string::npos) first += ".0";
        auto own = ParseVersion(first);
        auto lowest = ParseVersion(lowestSupportedSystemVersion);
        if (own && lowest) return CompareVersions(*own, *lowest) < 0;
        failure = "unreadable version in " + system + " or " + lowestSupportedSystemVersion;
    } else {
        failure = "unsupported platform: " + system;
    }
    VtDebug::LogError(TAG, engine::Format("CheckVersionStringFromSystemInfo: {0}", failure));
    return true;
}

// Decodes each %XX in a single pass: "%3A" gives 3 * 16 + 10 = 58, a colon, and "%2541" gives
// "%41", which is not decoded again. A percent sign without two hex digits after it is copied as
// it stands.
std::string AppUpdateHelper::UnescapeUrl(std::string_view url) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) >= 0 && hex(url[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(url[i + 1]) * 16 + hex(url[i + 2])));
            i += 2;
        } else {
            out.push_back(url[i]);
        }
    }
    return out;
}

void AppUpdateHelper::OnReply(bool isSuccess, const std::string& result, const std::string& error) {
    // Reset first, so each failing branch below only has to log; Prompt then still runs the
    // callback and the caller is not left waiting.
    result_ = AppUpdateResult::CheckNotDone;
    if (!isSuccess) {
        VtDebug::LogError(
            TAG, engine::Format("Check app update failed: result = {0}, error = {1}", ResultParser::Excerpt(result), error));
    } else {
        bool noValidAppName = false;
        std::string parseError;
        auto record = ParseRecord(result, GlobalContext::Environment().CurrentPlatform().appName,
                                  noValidAppName, parseError);
        if (record) {
            Decide(*record);
        } else if (noValidAppName) {
            VtDebug::LogError(TAG,
                              engine::Format("No valid AppName, result = {0}, error = {1}", ResultParser::Excerpt(result), error));
        } else {
            VtDebug::LogError(
                TAG, engine::Format("Check app update error, result = {0}, error = {1}", ResultParser::Excerpt(result), parseError));
        }
    }
    Prompt();
}

// Reads the fields as a chain in which each step runs only if the one before succeeded. Any
// failure leaves result_ at CheckNotDone.
void AppUpdateHelper::Decide(const Record& record) {
    result_ = AppUpdateResult::CheckNotDone;
    std::string error;
    auto showUpdate = IntField(record, "showUpdate", error);
    auto isOptional = showUpdate ? IntField(record, "isOptional", error) : std::nullopt;
    auto interval = isOptional ? IntField(record, "optionalReminderInterval", error) : std::nullopt;
    std::optional<std::vector<int>> latest, own;
    std::string lowest;
    if (interval) {
        auto latestIt = record.find("latestBuild");
        auto lowestIt = record.find("lowestSupportedSystemVersion");
        if (latestIt == record.end()) {
            error = "missing latestBuild";
        } else if (lowestIt == record.end()) {
            error = "missing lowestSupportedSystemVersion";
        } else if (!(latest = ParseVersion(latestIt->second))) {
            error = "unreadable latestBuild = " + latestIt->second;
        } else if (!(own = ParseVersion(ApplicationInfo::Version()))) {
            error = "unreadable app version = " + ApplicationInfo::Version();
        } else {
            lowest = lowestIt->second;
        }
    }
    // The app's own version is parsed last, so its presence proves that all the other values were
    // read and may be dereferenced below.
    if (!own) {
        VtDebug::LogError(TAG, engine::Format("Invalid config data, error = {0}", error));
        return;
    }
    // With showUpdate at 0 the system is not examined, so nothing is logged about it. A build
    // equal to the latest needs no update.
    if (*showUpdate == 0 || IsSystemBelow(lowest) || CompareVersions(*latest, *own) <= 0) {
        result_ = AppUpdateResult::NoUpdateRequired;
    } else if (*isOptional == 0) {
        result_ = AppUpdateResult::ForceUpdate;
    } else if (engine::Prefs::GetInt(COUNTER_KEY, 0) <= 0) {
        // The interval counts the checks that stay silent between two offers. With 2, this check
        // stores 2 and offers, the next two lower it to 1 and 0, and the one after offers again.
        // With 0, each check offers.
        engine::Prefs::SetInt(COUNTER_KEY, *interval);
        engine::Prefs::Save();
        result_ = AppUpdateResult::OptionalUpdate;
    } else {
        engine::Prefs::SetInt(COUNTER_KEY, engine::Prefs::GetInt(COUNTER_KEY, 0) - 1);
        engine::Prefs::Save();
        result_ = AppUpdateResult::NoUpdateRequired;
    }
}

// Runs the callback at once when there is nothing to ask. For an optional update it waits for the
// player's choice, and for a forced one it is not run at all.
void AppUpdateHelper::Prompt() {
    switch (result_) {
        case AppUpdateResult::CheckNotDone:
            VtDebug::LogError(TAG, "Check app update did not finish properly");
            RunCallback();
            break;
        case AppUpdateResult::NoUpdateRequired:
            RunCallback();
            break;
        case AppUpdateResult::OptionalUpdate:
            if (optionalUpdateTemplateCache_) {
                if (auto* popup = optionalUpdateTemplateCache_->CreatePopup()) {
                    // The second and third actions both count as declining.
                    popup->InitAction([] { Instance()->OnAccept(); }, [] { Instance()->OnCancel(); },
                                      [] { Instance()->OnCancel(); });
                    break;
                }
                // A template that makes no copy would leave the caller waiting.
                RunCallback();
                break;
            }
            AlertViewHelper::Instance()->ShowAlertView(
                titleText_, messageText_, yesButtonText_, [] { Instance()->OnAccept(); }, noButtonText_,
                [] { Instance()->OnCancel(); });
            break;
        case AppUpdateResult::ForceUpdate:
            ShowForcePrompt();
            break;
    }
}

// Offers no way to decline: all three popup actions accept, and the alert has a single button. A
// template that makes no copy falls through to the alert, so a forced update still gets its
// prompt.
void AppUpdateHelper::ShowForcePrompt() {
    if (forceUpdateTemplateCache_) {
        if (auto* popup = forceUpdateTemplateCache_->CreatePopup()) {
            auto accept = [] { Instance()->OnAccept(); };
            popup->InitAction(accept, accept, accept);
            return;
        }
    }
    AlertViewHelper::Instance()->ShowAlertView(titleText_, messageText_, yesButtonText_,
                                               [] { Instance()->OnAccept(); });
}

void AppUpdateHelper::OnAccept() {
    // Clears the wait, so a player who returns without having updated is offered an optional
    // update again at the next check.
    engine::Prefs::SetInt(COUNTER_KEY, 0);
    engine::Prefs::Save();
    engine::Application::OpenURL(UnescapeUrl(GlobalContext::Environment().CurrentPlatform().storeUrl));
    if (result_ == AppUpdateResult::ForceUpdate) {
        // Opening the store does not end a forced update; the prompt goes up again and is there
        // when the player comes back.
        ShowForcePrompt();
    } else if (result_ == AppUpdateResult::OptionalUpdate) {
        RunCallback();
    }
}

// Leaves the counter as Decide stored it, so the silent checks begin from the full interval.
void AppUpdateHelper::OnCancel() {
    RunCallback();
}

void AppUpdateHelper::RunCallback() {
    // A caller may pass an empty callback.
    if (onCheckDoneCallback_) onCheckDoneCallback_();
}

}  // namespace Vantor
