/*
 * Asks the web service for credits and works through the reply in one pass. GetRedeemCredit parks
 * the callback in the singleton and sends the request; the reply comes back through OnReply, which
 * takes the callback out, filters the list by app name, device id and claimed state, and passes on
 * what is left. The callback has to be stored before the request goes out, because the reply
 * handler finds it only through that member.
 */
#include "framework/online/RedeemCreditHelper.h"

#include <stdexcept>
#include <utility>

#include "framework/AlertViewHelper.h"
#include "framework/ApplicationInfo.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/MakerEndpoints.h"
#include "framework/ParseApi.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Format.h"
#include "platform/engine/NumberText.h"

namespace Vantor {

namespace {

// A missing key throws, which ends the whole list in OnReply's catch block; a key whose value
// yields no text reads as an empty string.
std::string TextField(const Json& element, const char* key) {
    if (!element.contains(key)) throw std::runtime_error(std::string("missing ") + key);
    return ParseApi::TextOf(element[key]).value_or("");
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

void RedeemCreditHelper::GetRedeemCredit(OnRedeemCreditCallback callback) {
    onRedeemCreditCallback_ = std::move(callback);
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, MakerEndpoints::PLATFORM_REDEEM_CREDITS), RequestFields(),
                         env.CurrentPlatform(),
                         [](bool isSuccess, const std::string& result, const std::string& error) {
                             if (!Exists()) return;
                             Instance()->OnReply(isSuccess, result, error);
                         });
}

OrderedFields RedeemCreditHelper::RequestFields() {
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("uid", ApplicationInfo::Udid());
    return fields;
}

void RedeemCreditHelper::OnReply(bool isSuccess, const std::string& result, const std::string& error) {
    // Taken now: a callback that asks again while being answered waits for its own reply.
    auto callback = std::exchange(onRedeemCreditCallback_, nullptr);
    auto answer = [&](const std::string& type, int amount, const std::string& metaData) {
        // Without a callback the list is still processed, so an opt-out credit takes effect either
        // way.
        if (callback) callback(type, amount, metaData);
    };
    if (!isSuccess) {
        VtDebug::LogError(TAG,
                          engine::Format("Redeem credit failed: result = {0}, error = {1}", ResultParser::Excerpt(result), error));
        answer("", 0, "");
        return;
    }
    const std::string appName = GlobalContext::Environment().CurrentPlatform().appName;
    const std::string uid = ApplicationInfo::Udid();
    try {
        for (const auto& item : ResultParser::ParseDictionaryList(result)) {
            if (!item || !item->is_object()) throw std::runtime_error("an element that is not an object");
            const Json& element = *item;
            // The tests stop at the first mismatch, so another app's element may lack "uid" or
            // "claimed" without throwing. If no element passes, the callback is not called.
            if (TextField(element, "appName") != appName || TextField(element, "uid") != uid ||
                TextField(element, "claimed") != "0")
                continue;
            const std::string type = TextField(element, "type");
            const std::string amountText = TextField(element, "amount");
            auto amount = engine::NumberText::ParseInt(amountText, engine::Culture::Invariant());
            if (!amount) throw std::runtime_error("unreadable amount " + amountText);
            // Read before the opt-out is applied, so a credit that lacks this field throws without
            // changing the privacy setting.
            const std::string metaData = TextField(element, "metaData");
            // Only the comparison uses the lowered copy: a type "OptOut" matches here, and the
            // callback still receives "OptOut".
            if (Lower(type) == "optout") {
                PrivacyHelper::Instance()->SetIsOptOut(true);
                AlertViewHelper::Instance()->ShowAlertView("Thank you!", "You are now opted out!", "OK",
                                                           nullptr);
            }
            answer(type, *amount, metaData);
        }
    } catch (const std::exception& e) {
        // Credits delivered before the failure stay delivered: if the second of three has an
        // unreadable amount, the callback gets the first credit, then the empty answer, and the
        // third is not examined.
        VtDebug::LogError(TAG, engine::Format("Parse redeem credit failed: result = {0}, error = {1}", ResultParser::Excerpt(result),
                                              std::string(e.what())));
        answer("", 0, "");
    }
}

}  // namespace Vantor
