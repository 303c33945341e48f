#pragma once
// Constants shared across the game, and the auto-play flag (nothing sets it; while set the game presses
// every tile itself, as in listen mode, and the result screen clears it).
#include <string>

namespace Nuvo::Keyrun {

struct GameConsts {
    static inline bool isPlayAuto = false;

    static constexpr const char* KEY_DAILY_REWARD = "DailyReward";
    static constexpr const char* USER_INVITED_FRIENDS = "1111210123";
    static constexpr bool BUILD_LIVE = false;
    static constexpr const char* SOCIAL_PAGE_URL = "https://www.facebook.com/keyrun.game";
    static constexpr const char* APP_ICON_URL = "https://keyrun.game/icon.png";

    static constexpr const char* PK_DATA = "data";
    static constexpr const char* PK_TOTAL_STAR = "totalStar";
    static constexpr const char* PK_TOTAL_CROWN = "totalCrown";
    static constexpr const char* PK_USERNAME = "fbUsername";
    static constexpr const char* PK_FB_AVATAR_URL = "fbAvatar";
    static constexpr const char* PK_FB_COVER_URL = "fbCover";
    static constexpr const char* PK_USER_EMAIL = "fbEmail";
    static constexpr const char* PK_USER_ID = "user_id";
    static constexpr const char* PK_RANKING = "ranking";
    static constexpr const char* PK_LEVELRANKING_CONTENT = "content";
    static constexpr const char* USER_AVATAR_SIZE = "normal";
    static constexpr const char* PT_USER = "User";
    static constexpr const char* PT_LEVEL_RANKING = "LevelRanking";
    static constexpr const char* ACHIEVEMENT_TAG_DAILY = "daily";
    static constexpr const char* CROSSPROMOTION = "crosspromotion";
};

}  // namespace Nuvo::Keyrun
