/*
 * Sends the account requests and turns their replies into result records and session state.
 * Create, login and delete each store their callback, build on the same account fields and go
 * through Send, while Route leads the reply back to the matching handler on the singleton. A
 * handler parses the reply, updates the session members, then empties the callback slot and calls
 * what was in it. That order lets a callback read the new session or start the same operation
 * again.
 */
#include "framework/online/VtAuthentication.h"

#include <utility>

#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/Json.h"
#include "framework/MakerEndpoints.h"
#include "framework/ResultParser.h"
#include "platform/engine/Format.h"

namespace Vantor {

namespace {

// Lenient reading: a missing or null value gives an empty string, and a value that is not a string
// gives its JSON text, so the number 7 becomes "7" and a nested object stays readable as JSON.
std::string TextOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// Stricter than TextOf: a numeric id such as 42 does not count as text. The handlers rely on this
// check before they read the value directly as a string.
bool HasText(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() && !it->get<std::string>().empty();
}

// Accepts numbers and numeric strings; a missing key or another kind of value gives 0. Fractions
// are cut, so 3.9 gives 3.
int64_t IntegerOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_unsigned()) return static_cast<int64_t>(it->get<uint64_t>());
    if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
    if (it->is_string()) {
        try {
            size_t used = 0;
            const std::string s = it->get<std::string>();
            int64_t v = std::stoll(s, &used);
            // The whole string has to be consumed: "3600" gives 3600, while "3600s" stops after 4
            // of 5 characters and gives 0. Text without a leading number, or one out of range,
            // throws and also ends as 0.
            return used == s.size() ? v : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// Wraps a reply handler as a transport callback. It captures the method pointer but no object, and
// looks the singleton up when the reply arrives, so a pending request holds no pointer to an
// instance that may be gone.
template <class Self, class Method>
HttpRequest::HttpResponseCallback Route(Method method) {
    return [method](bool isSuccess, const std::string& result, const std::string& error) {
        // A reply that outlived a reset of the services belongs to nobody.
        if (!Self::Exists()) return;
        (Self::Instance()->*method)(isSuccess, result, error);
    };
}

void Send(const char* path, OrderedFields fields, HttpRequest::HttpResponseCallback callback) {
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, path), std::move(fields), env.CurrentPlatform(), std::move(callback));
}

}  // namespace

std::string VtAuthentication::CreateWithUdidResult::ToString() const {
    return engine::Format("isSuccess={0},vtUserId={1},errorMessage={2}", isSuccess, vtUserId, errorMessage);
}

// An empty token prints as empty and any other as the fixed mask, so the text shows whether there
// is a token but neither its content nor its length.
std::string VtAuthentication::LoginWithUdidResult::ToString() const {
    const std::string token = authToken.empty() ? std::string() : std::string(TOKEN_MASK);
    return engine::Format("isSuccess={0},vtUserId={1},authToken={2},expire={3},name={4},userGlobalData={5}",
                          isSuccess, vtUserId, token, expire, name, userGlobalData);
}

OrderedFields VtAuthentication::AccountFields(const std::string& udid) {
    const auto platform = GlobalContext::Environment().CurrentPlatform();
    OrderedFields fields;
    fields.Set("appName", platform.appName);
    fields.Set("udid", udid);
    fields.Set("password", platform.accountPassword);
    return fields;
}

void VtAuthentication::CreateWithUdid(const std::string& udid, const std::string& name,
                                      const std::string& userGlobalData, CreateWithUdidCallback callback) {
    // Stored before sending, because OnCreateReply takes the callback from this member.
    createUdidCallback_ = std::move(callback);
    auto fields = AccountFields(udid);
    fields.Set("name", name);
    fields.Set("userGlobalData", userGlobalData);
    Send(MakerEndpoints::AUTHENTICATION_CREATE_WITH_UDID, std::move(fields),
         Route<VtAuthentication>(&VtAuthentication::OnCreateReply));
}

void VtAuthentication::LoginWithUdid(const std::string& udid, LoginWithUdidCallback callback) {
    loginUdidCallback_ = std::move(callback);
    Send(MakerEndpoints::AUTHENTICATION_LOGIN_WITH_UDID, AccountFields(udid),
         Route<VtAuthentication>(&VtAuthentication::OnLoginReply));
}

void VtAuthentication::DeleteWithUdid(const std::string& udid, DeleteWithUdidCallback callback) {
    deleteUdidCallback_ = std::move(callback);
    Send(MakerEndpoints::AUTHENTICATION_DELETE_WITH_UDID, AccountFields(udid),
         Route<VtAuthentication>(&VtAuthentication::OnDeleteReply));
}

// Keeps the new account's id but sets no token, so creating an account does not change what
// IsLogin reports.
void VtAuthentication::OnCreateReply(bool isSuccess, const std::string& result, const std::string& error) {
    auto record = ResultParser::ParseResult<CreateWithUdidResult>(isSuccess, result, error);
    if (record.isSuccess) {
        auto dict = ResultParser::ParseDictionary(result);
        if (dict && dict->is_object() && HasText(*dict, "vtUserId")) {
            vtUserId_ = (*dict)["vtUserId"].get<std::string>();
            record.vtUserId = vtUserId_;
        }
    }
    // The slot is emptied before the call; clearing it afterwards would wipe the callback of a new
    // request started from inside this one.
    auto callback = std::exchange(createUdidCallback_, nullptr);
    if (callback) callback(record);
}

// A failed login leaves an earlier session in place, since the members are written only in the
// branch that has both texts.
void VtAuthentication::OnLoginReply(bool isSuccess, const std::string& result, const std::string& error) {
    auto record = ResultParser::ParseResult<LoginWithUdidResult>(isSuccess, result, error);
    if (record.isSuccess) {
        auto dict = ResultParser::ParseDictionary(result);
        if (dict && dict->is_object() && dict->contains("vtUserId")) {
            if (HasText(*dict, "vtUserId") && HasText(*dict, "token")) {
                record.vtUserId = (*dict)["vtUserId"].get<std::string>();
                record.authToken = (*dict)["token"].get<std::string>();
                record.expire = IntegerOf(*dict, "expire");
                record.name = TextOf(*dict, "name");
                record.userGlobalData = TextOf(*dict, "userGlobalData");
                // The session is copied once the record is complete, and before the callback runs,
                // so UserId, AuthToken and UserName already match the record it receives.
                vtUserId_ = record.vtUserId;
                authToken_ = record.authToken;
                userName_ = record.name;
            } else {
                // Logged in means both the id and the token are known.
                record.isSuccess = false;
                record.errorMessage = "The login result has no vtUserId or token text";
            }
        }
    }
    auto callback = std::exchange(loginUdidCallback_, nullptr);
    if (callback) callback(record);
}

void VtAuthentication::OnDeleteReply(bool isSuccess, const std::string& result, const std::string& error) {
    // The reply's outcome only shapes the record; the clearing below does not depend on it.
    auto record = ResultParser::ParseResult<HttpRequestResult>(isSuccess, result, error);
    // Logged out first, so the callback sees the final state.
    vtUserId_.clear();
    authToken_.clear();
    userName_.clear();
    auto callback = std::exchange(deleteUdidCallback_, nullptr);
    if (callback) callback(record);
}

}  // namespace Vantor
