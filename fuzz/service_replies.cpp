// Arbitrary bytes as the reply of every kind of service request (the first byte picks the kind): country
// lookup, server time, update check, leaderboards (all-time, daily, weekly), redeem credit, the account's
// create, login and delete, shared data get and update, and the remote configuration. Each reply goes to
// its helper's reply reader as the transport hands it over. Nothing may fail its caller, and what a reader
// keeps has the form it promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/FlightHelper.h"
#include "framework/online/AppUpdateHelper.h"
#include "framework/online/GeoHelper.h"
#include "framework/online/LeaderboardHelper.h"
#include "framework/online/RedeemCreditHelper.h"
#include "framework/online/ServerTimeHelper.h"
#include "framework/online/VtAuthentication.h"
#include "framework/online/VtMultiplayer.h"
#include "fuzz/FuzzWorld.h"

namespace {

enum Kind : uint8_t {
    GEO, SERVER_TIME, APP_UPDATE, BOARD_ALL_TIME, BOARD_DAILY, BOARD_WEEKLY, REDEEM, ACCOUNT_CREATE,
    ACCOUNT_LOGIN, ACCOUNT_DELETE, SHARE_GET, SHARE_UPDATE, FLIGHT, KINDS
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzworld::Fresh();
    const std::string reply(fuzzworld::Text(data + 1, size - 1));
    using Board = Vantor::LeaderboardHelper::Kind;
    switch (data[0] % KINDS) {
        case GEO: {
            auto* geo = Vantor::GeoHelper::Instance();
            geo->OnReply(true, reply, "");
            const std::string kept = Vantor::GeoHelper::CachedCountryCode();
            if (!kept.empty() && !Vantor::GeoHelper::IsCountryCode(kept)) __builtin_trap();
            break;
        }
        case SERVER_TIME: {
            auto* time = Vantor::ServerTimeHelper::Instance();
            time->OnReply(true, reply, "");
            if (time->IsServerTimeSynced() != Vantor::ServerTimeHelper::ParseTimestamp(reply).has_value())
                __builtin_trap();
            (void)time->ServerDateTime();
            break;
        }
        case APP_UPDATE:
            Vantor::AppUpdateHelper::Instance()->OnReply(true, reply, "");
            (void)Vantor::AppUpdateHelper::Instance()->Result();
            break;
        case BOARD_ALL_TIME:
        case BOARD_DAILY:
        case BOARD_WEEKLY: {
            const Board kind = data[0] % KINDS == BOARD_ALL_TIME ? Board::AllTime
                               : data[0] % KINDS == BOARD_DAILY  ? Board::Daily
                                                                 : Board::Weekly;
            Vantor::LeaderboardHelper::Instance()->OnDownloadReply(kind, true, reply, "");
            break;
        }
        case REDEEM:
            Vantor::RedeemCreditHelper::Instance()->OnReply(true, reply, "");
            break;
        case ACCOUNT_CREATE:
        case ACCOUNT_LOGIN:
        case ACCOUNT_DELETE: {
            auto* account = Vantor::VtAuthentication::Instance();
            if (data[0] % KINDS == ACCOUNT_CREATE) account->OnCreateReply(true, reply, "");
            if (data[0] % KINDS == ACCOUNT_LOGIN) account->OnLoginReply(true, reply, "");
            if (data[0] % KINDS == ACCOUNT_DELETE) account->OnDeleteReply(true, reply, "");
            break;
        }
        case SHARE_GET:
            Vantor::VtMultiplayer::Instance()->OnGetReply(true, reply, "");
            break;
        case SHARE_UPDATE:
            Vantor::VtMultiplayer::Instance()->OnUpdateReply(true, reply, "");
            break;
        case FLIGHT:
            Vantor::GlobalContext::Flight().OnFlightDownloaded(true, reply, "");
            (void)Vantor::GlobalContext::Flight().GetFlightValue<int>("ads", "interstitial", "value", 0);
            break;
    }
    return 0;
}
