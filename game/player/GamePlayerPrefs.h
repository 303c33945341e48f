#pragma once
// Counters and flags of the game kept in the engine's preferences store, outside the profile. Every setter
// writes the key at once without saving the store to disk (the store saves at the end of the frame).
//
//   GamePlayerPrefs::SetGameCount(GamePlayerPrefs::GameCount() + 1);
#include <string>

class GamePlayerPrefs {
public:
    // Flags are stored as 1 (true) or 0; true when the stored value equals 1.
    static bool IsFirstLaunch();
    static void SetIsFirstLaunch(bool value);
    static bool IsFirstGameComplete();
    static void SetIsFirstGameComplete(bool value);

    static int GameCount();
    static void SetGameCount(int value);
    static int SessionCount();
    static void SetSessionCount(int value);
    static int UserLevel();
    static void SetUserLevel(int value);
    static int SuccessfulBannerCount();
    static void SetSuccessfulBannerCount(int value);
    static int SuccessfulInterstitialCount();
    static void SetSuccessfulInterstitialCount(int value);
    static int SuccessfulRewardedVideoCount();
    static void SetSuccessfulRewardedVideoCount(int value);
    static int RateAttemptCount();
    static void SetRateAttemptCount(int value);
};
