/*
 * Fetches the shared data of a user and uploads one's own through the web service. Each public
 * call stores its callback, fills an ordered field list with the caller's id and token, and passes
 * it to Send together with the handler for the reply. The handlers turn the reply into a result
 * record and hand it to the stored callback. Get and update have separate callback slots, so one
 * of each can be under way at the same time.
 */
#include "framework/online/VtMultiplayer.h"

#include <utility>

#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/Json.h"
#include "framework/MakerEndpoints.h"
#include "framework/OrderedFields.h"
#include "framework/ResultParser.h"
#include "platform/engine/Format.h"

namespace Vantor {

namespace {

// The handler is passed as a member pointer and called on the instance found when the reply
// arrives, not on one captured at sending time.
void Send(const char* path, OrderedFields fields, void (VtMultiplayer::*method)(bool, const std::string&,
                                                                                const std::string&)) {
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, path), std::move(fields), env.CurrentPlatform(),
                         [method](bool isSuccess, const std::string& result, const std::string& error) {
                             // A reply that outlived a reset of the services belongs to nobody.
                             if (!VtMultiplayer::Exists()) return;
                             (VtMultiplayer::Instance()->*method)(isSuccess, result, error);
                         });
}

// Shared data may arrive as a string or as nested JSON; the latter is returned as its JSON text,
// so an object {"a":1} becomes the text {"a":1}. Missing and null both give an empty string.
std::string TextOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace

std::string VtMultiplayer::GetUserShareDataResult::ToString() const {
    return engine::Format("isSuccess={0},data={1},errorMessage={2}", isSuccess, data, errorMessage);
}

void VtMultiplayer::GetUserShareData(const std::string& vtUserId, const std::string& authToken,
                                     const std::string& getDataForvtUserId, bool isFriends,
                                     GetUserShareDataCallback callback) {
    // There is one slot for gets: a second call before the reply replaces the callback of the
    // first.
    getUserShareDataCallback_ = std::move(callback);
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("vtUserId", vtUserId);
    fields.Set("authToken", authToken);
    fields.Set("type", SHARE_DATA_TYPE);
    fields.Set("getDataForvtUserId", getDataForvtUserId);
    // The flag travels as the text "1" or "0".
    fields.Set("isFriends", isFriends ? "1" : "0");
    Send(MakerEndpoints::MULTIPLAYER_GET_USER_SHARE_DATA, std::move(fields), &VtMultiplayer::OnGetReply);
}

void VtMultiplayer::UpdateUserShareDataLarge(const std::string& vtUserId, const std::string& authToken,
                                             const std::string& userDataS3, UpdateUserShareDataCallback callback) {
    updateUserShareDataLargeCallback_ = std::move(callback);
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("vtUserId", vtUserId);
    fields.Set("authToken", authToken);
    fields.Set("type", SHARE_DATA_TYPE);
    fields.Set("userDataS3", userDataS3);
    Send(MakerEndpoints::MULTIPLAYER_UPDATE_USER_SHARE_DATA_LARGE, std::move(fields), &VtMultiplayer::OnUpdateReply);
}

void VtMultiplayer::OnGetReply(bool isSuccess, const std::string& result, const std::string& error) {
    auto record = ResultParser::ParseResult<GetUserShareDataResult>(isSuccess, result, error);
    if (record.isSuccess) {
        auto list = ResultParser::ParseDictionaryList(result);
        // The empty check has to come first, because front() on an empty list is undefined; the
        // element itself can also hold nothing.
        if (!list.empty() && list.front()) {
            const Json& first = *list.front();
            const std::string api = TextOf(first, "api");
            // The "api" value tells which field carries the data. With any other value neither
            // field is read, and the record goes out as ParseResult made it.
            if (api == SMALL_DATA) {
                record.data = TextOf(first, "userData");
            } else if (api == LARGE_DATA) {
                record.data = TextOf(first, "userDataS3");
            }
        }
    }
    // Emptied before the call, so a callback that asks for another user's data keeps its own new
    // callback in the slot.
    auto callback = std::exchange(getUserShareDataCallback_, nullptr);
    if (callback) callback(record);
}

// The caller learns the outcome through the plain result record; no data is extracted from the
// reply here.
void VtMultiplayer::OnUpdateReply(bool isSuccess, const std::string& result, const std::string& error) {
    auto record = ResultParser::ParseResult<HttpRequestResult>(isSuccess, result, error);
    auto callback = std::exchange(updateUserShareDataLargeCallback_, nullptr);
    if (callback) callback(record);
}

}  // namespace Vantor
