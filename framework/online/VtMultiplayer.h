#pragma once
// A user's shared data of the type "p:saveData" on the maker's multiplayer service: read it, write the
// large copy. One callback waits per operation: a second request of the same operation before the reply
// replaces the first one's callback. Every reply (transport failures included) reaches the waiting
// callback once, inside the result record. Main thread only.
#include <functional>
#include <string>

#include "framework/HttpRequestResult.h"
#include "framework/Singleton.h"

namespace Vantor {

class VtMultiplayer : public Singleton<VtMultiplayer> {
public:
    static constexpr const char* SMALL_DATA = "smalldata";
    static constexpr const char* LARGE_DATA = "largedata";
    static constexpr const char* SHARE_DATA_TYPE = "p:saveData";

    class GetUserShareDataResult : public HttpRequestResult {
    public:
        std::string data;  // the first stored element's "userData" (small) or "userDataS3" (large)
        // "isSuccess={0},data={1},errorMessage={2}"
        std::string ToString() const override;
    };

    using GetUserShareDataCallback = std::function<void(const GetUserShareDataResult&)>;
    using UpdateUserShareDataCallback = std::function<void(const HttpRequestResult&)>;

    void GetUserShareData(const std::string& vtUserId, const std::string& authToken,
                          const std::string& getDataForvtUserId, bool isFriends, GetUserShareDataCallback callback);
    void UpdateUserShareDataLarge(const std::string& vtUserId, const std::string& authToken,
                                  const std::string& userDataS3, UpdateUserShareDataCallback callback);

    // A request's replies as the transport hands it over (also the fuzzers' way in).
    void OnGetReply(bool isSuccess, const std::string& result, const std::string& error);
    void OnUpdateReply(bool isSuccess, const std::string& result, const std::string& error);

private:

    GetUserShareDataCallback getUserShareDataCallback_;
    UpdateUserShareDataCallback updateUserShareDataLargeCallback_;
};

}  // namespace Vantor
