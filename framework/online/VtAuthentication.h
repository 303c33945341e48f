#pragma once
// The device account of the maker's account service: create, log in and delete an account keyed by a
// device id. The logged-in session (user id, token, name) lives in memory only. One callback waits per
// operation: a second request of the same operation before the reply replaces the first one's callback,
// and the replaced caller is never called back. Every reply (transport failures included) reaches the
// waiting callback once, inside the result record. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/HttpRequestResult.h"
#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class VtAuthentication : public Singleton<VtAuthentication> {
public:
    static constexpr const char* TOKEN_MASK = "********";

    class CreateWithUdidResult : public HttpRequestResult {
    public:
        std::string vtUserId;
        // "isSuccess={0},vtUserId={1},errorMessage={2}"
        std::string ToString() const override;
    };

    class LoginWithUdidResult : public HttpRequestResult {
    public:
        std::string vtUserId;
        std::string authToken;
        int64_t expire = 0;  // as the server sends it; not enforced here
        std::string name;
        std::string userGlobalData;
        // "isSuccess={0},vtUserId={1},authToken={2},expire={3},name={4},userGlobalData={5}", the token masked.
        std::string ToString() const override;
    };

    using CreateWithUdidCallback = std::function<void(const CreateWithUdidResult&)>;
    using LoginWithUdidCallback = std::function<void(const LoginWithUdidResult&)>;
    using DeleteWithUdidCallback = std::function<void(const HttpRequestResult&)>;

    // On success with a "vtUserId" in the result, that id is kept (the token is left alone).
    void CreateWithUdid(const std::string& udid, const std::string& name, const std::string& userGlobalData,
                        CreateWithUdidCallback callback);
    // On success with a "vtUserId" and a "token" text in the result, the session is replaced by the reply's.
    // A success reply without both is answered as a failure and keeps nothing.
    void LoginWithUdid(const std::string& udid, LoginWithUdidCallback callback);
    // Any reply, good or bad, logs the client out before the callback runs.
    void DeleteWithUdid(const std::string& udid, DeleteWithUdidCallback callback);

    const std::string& UserId() const { return vtUserId_; }
    const std::string& AuthToken() const { return authToken_; }
    const std::string& UserName() const { return userName_; }
    bool IsLogin() const { return !authToken_.empty(); }

    // "appName", "udid", "password" (the platform's account password).
    static OrderedFields AccountFields(const std::string& udid);

    // A request's replies as the transport hands it over (also the fuzzers' way in).
    void OnCreateReply(bool isSuccess, const std::string& result, const std::string& error);
    void OnLoginReply(bool isSuccess, const std::string& result, const std::string& error);
    void OnDeleteReply(bool isSuccess, const std::string& result, const std::string& error);

private:

    std::string vtUserId_;
    std::string authToken_;
    std::string userName_;
    CreateWithUdidCallback createUdidCallback_;
    DeleteWithUdidCallback deleteUdidCallback_;
    LoginWithUdidCallback loginUdidCallback_;
};

}  // namespace Vantor
