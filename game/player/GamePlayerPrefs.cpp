/*
 * Backs the launch, milestone and counter accessors with integer entries in the engine's
 * preferences store, the flags through two shared helpers and the counters through a macro.
 * Nothing is cached here, so a getter reads the store on each call.
 */
#include "game/player/GamePlayerPrefs.h"

#include "platform/engine/Prefs.h"

namespace {
// A key never written reads as true; any stored value other than 1 reads as false.
bool GetFlag(const char* key) {
    return engine::Prefs::GetInt(key, 1) == 1;
}
void SetFlag(const char* key, bool value) {
    engine::Prefs::SetInt(key, value ? 1 : 0);
}
}  // namespace

bool GamePlayerPrefs::IsFirstLaunch() {
    return GetFlag("IsFirstLaunch");
}
void GamePlayerPrefs::SetIsFirstLaunch(bool value) {
    SetFlag("IsFirstLaunch", value);
}
bool GamePlayerPrefs::IsFirstGameComplete() {
    return GetFlag("IsFirstGameComplete");
}
void GamePlayerPrefs::SetIsFirstGameComplete(bool value) {
    SetFlag("IsFirstGameComplete", value);
}

// #Name turns the accessor's name into the key, so renaming a counter here abandons its stored
// value and restarts it at 0.
#define KEYRUN_INT_PREF(Name)                    \
    int GamePlayerPrefs::Name() {                \
        return engine::Prefs::GetInt(#Name, 0);  \
    }                                            \
    void GamePlayerPrefs::Set##Name(int value) { \
        engine::Prefs::SetInt(#Name, value);     \
    }

KEYRUN_INT_PREF(GameCount)
KEYRUN_INT_PREF(SessionCount)
KEYRUN_INT_PREF(UserLevel)
KEYRUN_INT_PREF(SuccessfulBannerCount)
KEYRUN_INT_PREF(SuccessfulInterstitialCount)
KEYRUN_INT_PREF(SuccessfulRewardedVideoCount)
KEYRUN_INT_PREF(RateAttemptCount)

#undef KEYRUN_INT_PREF
